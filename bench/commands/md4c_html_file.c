/* The peer of the command path: a small C program that reads a Markdown file,
 * renders it with md4c's md_html into memory and writes the HTML to its
 * standard output, as a shell answering one request would. */
#include <md4c-html.h>
#include <md4c.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

struct buffer {
  char* data;
  size_t size;
  size_t capacity;
};

static void append(const MD_CHAR* text, MD_SIZE size, void* userdata) {
  struct buffer* out = userdata;
  if (out->size + size > out->capacity) {
    size_t capacity = out->capacity * 2 + size;
    char* grown = realloc(out->data, capacity);
    if (grown == NULL) {
      abort();
    }
    out->data = grown;
    out->capacity = capacity;
  }
  memcpy(out->data + out->size, text, size);
  out->size += size;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: md4c_html_file FILE\n");
    return 2;
  }
  FILE* file = fopen(argv[1], "rb");
  struct stat status;
  if (file == NULL || fstat(fileno(file), &status) != 0) {
    perror(argv[1]);
    return 1;
  }
  size_t size = (size_t)status.st_size;
  char* text = malloc(size + 1);
  if (text == NULL || fread(text, 1, size, file) != size) {
    perror(argv[1]);
    return 1;
  }
  fclose(file);
  struct buffer html = {malloc(size + size / 8 + 64), 0, size + size / 8 + 64};
  if (html.data == NULL ||
      md_html(text, (MD_SIZE)size, append, &html, MD_DIALECT_GITHUB | MD_FLAG_LATEXMATHSPANS, 0) != 0) {
    return 1;
  }
  return fwrite(html.data, 1, html.size, stdout) == html.size && fflush(stdout) == 0 ? 0 : 1;
}
