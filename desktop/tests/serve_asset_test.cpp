/*
 * Tests the way from a url to a finished response on an in-memory set of files. sample_assets
 * supplies files of many kinds, context_for wraps them, and the cases call serve_asset or, for
 * finer checks, the functions it is built from. A fixture must stay alive while its context is
 * used, because the table views strings that the fixture owns.
 */
#include "orlumi/desktop/serve_asset.hpp"

#include <gtest/gtest.h>

#include <string>

#include "asset_fixture.hpp"

namespace orlumi::desktop {
namespace {

using testing::AssetFixture;
using Files = AssetFixture::Files;

constexpr std::string_view kPage = "<!DOCTYPE html><html><body>start</body></html>";
// The length 16 is given because the literal holds zero bytes. 0x24 is 36, the 44 bytes of the
// whole less the first 8, as a RIFF size counts.
const std::string kWav = std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + std::string(28, '\0');

// The PNG and TTF contents carry an explicit length to keep their zero bytes; the WOFF ones end at
// the first zero, which leaves the four letters of the signature. The /assets folder has no
// index.html, and a lookup case relies on that. The fixture is returned as a temporary and so
// built in place; a copy would hold views into another object's strings.
AssetFixture sample_assets() {
  return AssetFixture(
      Files{
          {"/index.html", std::string(kPage)},
          {"/notes.html", "<!doctype html><p>notes</p>"},
          {"/guide/index.html", "<html><p>guide</p></html>"},
          {"/assets/index-AB12CD34.js", "console.log(1)"},
          {"/assets/chunk-EF56GH78.js", "console.log(1)"},
          {"/assets/index-AB12CD34.css", "body{color:red}"},
          {"/assets/a b.css", "p{}"},
          {"/assets/logo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
          {"/assets/font.woff", "wOFF\0\1\0\0"},
          {"/assets/font.woff2", "wOF2\0\1\0\0"},
          {"/assets/font.ttf", std::string("\0\1\0\0\0\x10\0\x80", 8)},
          {"/assets/icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
          {"/assets/data.json", "{}"},
          {"/tambura/drone.wav", kWav},
      },
      {"'sha256-one'", "'sha256-two'"}, {{"/index.html", {}}});
}

AppContext context_for(const AssetFixture& fixture) { return app_context(fixture.table()); }

struct LookupCase {
  const char* url;
  const char* served;
};

class ServeAssetLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ServeAssetLookup, ServesTheExpectedFile) {
  const AssetFixture fixture = sample_assets();
  const AppContext context = context_for(fixture);
  const AssetResponse response = serve_asset(context, kOrigin, GetParam().url);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.served, GetParam().served);
}

// /assets/ loses its last slash, and neither /assets, /assets.html nor /assets/index.html exists,
// so the start page answers. In ?a=/x#y? the first question mark ends the path. Dots are not
// resolved: /../index.html is looked up as written, is not found and falls back too.
INSTANTIATE_TEST_SUITE_P(
    Paths, ServeAssetLookup,
    ::testing::Values(LookupCase{"orlumi://localhost", "/index.html"},  // bare origin
                      LookupCase{"orlumi://localhost/", "/index.html"},
                      LookupCase{"orlumi://localhost/index.html", "/index.html"},
                      LookupCase{"orlumi://localhost/nothing.js", "/index.html"},  // missing: the start page
                      LookupCase{"orlumi://localhost/assets/", "/index.html"},     // a folder
                      LookupCase{"orlumi://localhost/notes", "/notes.html"},
                      LookupCase{"orlumi://localhost/guide", "/guide/index.html"},
                      LookupCase{"orlumi://localhost/guide/", "/guide/index.html"},
                      LookupCase{"orlumi://localhost/assets/a%20b.css", "/assets/a b.css"},
                      LookupCase{"orlumi://localhost/assets/index-AB12CD34.js?v=1", "/assets/index-AB12CD34.js"},
                      LookupCase{"orlumi://localhost/assets/index-AB12CD34.js#top", "/assets/index-AB12CD34.js"},
                      LookupCase{"orlumi://localhost/assets/index-AB12CD34.js?a=/x#y?", "/assets/index-AB12CD34.js"},
                      LookupCase{"orlumi://localhost/?query", "/index.html"},
                      LookupCase{"orlumi://localhost/../index.html", "/index.html"},
                      LookupCase{"orlumi://localhost/%ff%fe", "/index.html"}));

// %2F becomes a real slash. The three bytes %E2%80%A6 form one character, while a lone %ff is not
// valid UTF-8 and turns into U+FFFD. An escape that is cut short or not hexadecimal stays as
// written.
TEST(ServeAsset, KeysArePercentDecodedWithInvalidBytesReplaced) {
  EXPECT_EQ(asset_key(kOrigin, "orlumi://localhost/a%20b%2Fc"), "/a b/c");
  EXPECT_EQ(asset_key(kOrigin, "orlumi://localhost/%E2%80%A6"), "/\u2026");
  EXPECT_EQ(asset_key(kOrigin, "orlumi://localhost/%ff"), "/\uFFFD");
  EXPECT_EQ(asset_key(kOrigin, "orlumi://localhost/50%"), "/50%");
  EXPECT_EQ(asset_key(kOrigin, "orlumi://localhost/%zz"), "/%zz");
  EXPECT_EQ(asset_key("http://127.0.0.1:4000", "http://127.0.0.1:4000/x.js?t=1"), "/x.js");
}

TEST(ServeAsset, ContentTypesByKind) {
  const AssetFixture fixture = sample_assets();
  const AppContext context = context_for(fixture);
  // png, woff, woff2, ttf and wav are not in the extension table, so their types must come from
  // the bytes. The js, css and json samples match no signature and are typed by name. /notes has
  // no extension, but the type is that of the file served, /notes.html.
  const std::pair<const char*, const char*> cases[] = {
      {"/", "text/html"},
      {"/notes", "text/html"},
      {"/assets/index-AB12CD34.js", "text/javascript"},
      {"/assets/index-AB12CD34.css", "text/css"},
      {"/assets/logo.png", "image/png"},
      {"/assets/font.woff", "application/font-woff"},
      {"/assets/font.woff2", "application/font-woff"},
      {"/assets/font.ttf", "application/font-sfnt"},
      {"/assets/icon.svg", "image/svg+xml"},
      {"/assets/data.json", "application/json"},
      {"/tambura/drone.wav", "audio/x-wav"},
  };
  for (const auto& [path, type] : cases) {
    const AssetResponse response = serve_asset(context, kOrigin, std::string(kOrigin) + path);
    EXPECT_EQ(response.header("Content-Type"), type) << path;
    EXPECT_EQ(response.header("Access-Control-Allow-Origin"), "orlumi://localhost") << path;
  }
  // Files served whole.
  EXPECT_EQ(serve_asset(context, kOrigin, "orlumi://localhost/tambura/drone.wav").body, kWav);
}

TEST(ServeAsset, ExtensionTableForUnsniffedText) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a.less", "text/css"},        {"/a.csv", "text/csv"},       {"/a.ico", "image/vnd.microsoft.icon"},
      {"/a.mjs", "text/javascript"},  {"/a.jsonld", "application/ld+json"},
      {"/a.mp4", "video/mp4"},        {"/a.bin", "application/octet-stream"},
      {"/a.rtf", "application/rtf"},  {"/a.txt", "text/plain"},     {"/a.unknown", "text/html"},
      {"/noextension", "text/html"},
  };
  // The text matches no signature, so the extension decides; an unlisted or missing one gives
  // text/html.
  for (const auto& [path, type] : cases) {
    EXPECT_EQ(content_type_for(path, "plain words"), type) << path;
  }
  // An SVG is typed by its name even when its bytes look like a page.
  EXPECT_EQ(content_type_for("/x.svg", "<html></html>"), "image/svg+xml");
}

TEST(ServeAsset, OnlyPagesCarryThePolicyWithOneHashPerScript) {
  const AssetFixture fixture = sample_assets();
  const AppContext context = context_for(fixture);
  // The last url names a missing script and gets the start page, so it carries the policy as well.
  for (const char* url : {"orlumi://localhost", "orlumi://localhost/", "orlumi://localhost/index.html",
                          "orlumi://localhost/nothing.js"}) {
    const AssetResponse page = serve_asset(context, kOrigin, url);
    EXPECT_EQ(page.header("Content-Type"), "text/html") << url;
    // script-src stands between other directives, so it was configured already and just gains the
    // two hashes. The page has no nonce placeholder and styles take no hashes, so style-src stays
    // as configured.
    EXPECT_EQ(page.header("Content-Security-Policy"),
              "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self' 'sha256-one' 'sha256-two'; "
              "img-src 'self' data:; font-src 'self' data:; media-src 'self' blob:; worker-src 'self'")
        << url;
    EXPECT_EQ(page.body, kPage) << url;
  }
  EXPECT_EQ(serve_asset(context, kOrigin, "orlumi://localhost/assets/index-AB12CD34.js")
                .header("Content-Security-Policy"),
            "");
}

TEST(ServeAsset, MissingStartPageIsAnError) {
  // Without /index.html the last candidate fails too. The message then names the key asked for,
  // not a candidate.
  const AssetFixture fixture(Files{{"/other.js", "x"}});
  const AppContext context = context_for(fixture);
  const AssetResponse response = serve_asset(context, kOrigin, "orlumi://localhost/nope");
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.header("Content-Type"), "text/plain");
  EXPECT_EQ(response.header("Access-Control-Allow-Origin"), "orlumi://localhost");
  EXPECT_EQ(response.body, "asset not found: /nope");
}

TEST(ComposePageCsp, NoncesAndPageHashes) {
  const AssetFixture fixture(Files{{"/index.html", ""}}, {"'sha256-s'"}, {{"/index.html", {"'sha256-p'"}}});
  std::string text = std::string("<script nonce=\"") + std::string(kScriptNoncePlaceholder) +
                     "\"></script><style nonce=\"" + std::string(kStyleNoncePlaceholder) + "\"></style>";
  const ComposedPage page = compose_page_csp("default-src 'none';  style-src 'unsafe-inline'", fixture.table(),
                                             "/index.html", text);
  EXPECT_EQ(page.text.find("__ORLUMI_"), std::string::npos);
  // Returns the text between tag and the next quote, so tag has to end with the opening quote.
  const auto nonce_of = [&](std::string_view tag) {
    const auto at = page.text.find(tag) + tag.size();
    return page.text.substr(at, page.text.find('"', at) - at);
  };
  const std::string script_nonce = nonce_of("<script nonce=\"");
  const std::string style_nonce = nonce_of("<style nonce=\"");
  EXPECT_FALSE(script_nonce.empty());
  EXPECT_NE(script_nonce, style_nonce);
  // script-src was not configured and is added at the end: 'self', the nonce, the table's hash,
  // then the page's. style-src keeps 'unsafe-inline' in front and gains 'self' and its nonce. The
  // double space of the input is gone, since the policy is printed anew from its parts.
  EXPECT_EQ(page.policy, "default-src 'none'; style-src 'unsafe-inline' 'self' 'nonce-" + style_nonce +
                             "'; script-src 'self' 'nonce-" + script_nonce + "' 'sha256-s' 'sha256-p'");

  // Another page gets the table's script hashes only; without hashes or nonces nothing changes.
  EXPECT_EQ(compose_page_csp("script-src 'self'", fixture.table(), "/other.html", "").policy,
            "script-src 'self' 'sha256-s'");
  // With no hashes and no placeholders script-src is not created, and default-src goes on covering
  // scripts.
  const AssetFixture no_scripts(Files{{"/index.html", ""}});
  EXPECT_EQ(compose_page_csp("default-src 'self'", no_scripts.table(), "/index.html", "").policy,
            "default-src 'self'");
}

}  // namespace
}  // namespace orlumi::desktop
