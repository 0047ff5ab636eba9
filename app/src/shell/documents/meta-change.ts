// A note's tags, status and pin changed (the popover, the cards' menu, AI
// tagging), also while an editor holds the note. Such a change is written
// as a save is: the file is first checked against the text the editor last
// saw, and a change made elsewhere is reloaded (nothing unsaved here) or
// asked about, never written over unasked. The values come from the
// editor's text, typed ones included; the back end rewrites the file; and
// the editor's own text gets the same rewrite as one undoable step, so that
// what was typed stays where it was, unsaved. The base of the editor's next
// save becomes the rewrite of the text it last saw, which is what the back
// end wrote, as both apply one rule; reading the file back instead could
// take in a later change by another program, which the next save would then
// write over unasked.

import { loadDocument, setNoteMeta, type NoteMetaDto } from "../../backend";
import { fileName, parseMeta, upsertFrontMatter, type NoteMeta } from "../../lib";
import { askAboutDisk, checkOnDisk } from "./on-disk";
import { isPlainNote, mainTarget, reloadingThrough, writeNoteText, type SaveTarget } from "./save";
import { secondEditor } from "./second-editor";
import { strings } from "./strings";

/** The editors that hold a note: the main one first. */
function editorsHolding(path: string): SaveTarget[] {
  return [mainTarget, secondEditor().target].filter((target) => target.snapshot()?.path === path);
}

/**
 * Brings the file of an editor's note in line with the text the editor
 * last saw, as a save would before writing: a file changed elsewhere is
 * reloaded into the editors that hold it when this one has nothing unsaved;
 * otherwise the user chooses to write over it (the text last saved here is
 * put back), to reload it, or to write nothing, which throws why.
 */
async function alignWithDisk(target: SaveTarget, path: string, base: string, modified: boolean): Promise<void> {
  const onDisk = await checkOnDisk(path, base);
  if (onDisk.kind === "same") {
    return;
  }
  const reloading = reloadingThrough(target);
  if (onDisk.kind === "changed" && !modified) {
    reloading.reload(path, onDisk.text);
    return;
  }
  const answer = await askAboutDisk(reloading, path, onDisk);
  if (answer === "cancelled") {
    throw strings.notWritten(fileName(path), onDisk.kind);
  }
  if (answer === "overwrite") {
    await writeNoteText(path, base, base);
  }
}

/**
 * Sets a note's tags, status and pin to `change` of the values it carries
 * now: those of the text of an editor that holds it (unsaved changes
 * included), else of its file. Answers the back end's answer. Throws the
 * back end's refusal, or why nothing was written when the user kept a
 * change made elsewhere.
 */
export async function changeNoteMeta(path: string, change: (now: NoteMeta) => NoteMeta): Promise<NoteMetaDto> {
  // Only a plain note's file holds its front matter; any other is left to the back end to refuse.
  const plain = isPlainNote(path);
  const checked = plain ? editorsHolding(path)[0] : undefined;
  const before = checked?.snapshot();
  if (checked && before) {
    await alignWithDisk(checked, path, before.base, before.modified);
  }
  // Asked again: a question may have let the user open another note meanwhile.
  const holders = plain ? editorsHolding(path) : [];
  const shown = holders[0]?.snapshot();
  if (!shown) {
    const meta = change(parseMeta(await loadDocument({ path })));
    return setNoteMeta({ path, tags: meta.tags, status: meta.status, pinned: meta.pinned });
  }
  const meta = change(parseMeta(shown.text));
  const written = await setNoteMeta({ path, tags: meta.tags, status: meta.status, pinned: meta.pinned });
  const rewritten = upsertFrontMatter(shown.base, meta);
  // Only a disagreement of the two rules leaves the text written unknown: the editors then keep
  // their own text, and their next save asks before writing over the file.
  const base = "text" in rewritten ? rewritten.text : await loadDocument({ path }).catch(() => shown.base);
  for (const holder of holders) {
    const now = holder.snapshot();
    if (now?.path !== path) {
      continue;
    }
    // An editor that last saw another text than the one rewritten cannot take the change as it stands.
    const own = "text" in rewritten && now.base === shown.base ? upsertFrontMatter(now.text, meta) : null;
    holder.rewritten(path, base, own !== null && "text" in own ? own.text : null);
  }
  return written;
}
