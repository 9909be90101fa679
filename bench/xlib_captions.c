/* What a launcher without SDL could reach on X11: plain Xlib showing a
 * picture of the window's size with four captions in a face fontconfig
 * finds, drawn by FreeType. As the launcher does, a worker thread loads the
 * text libraries itself (dlopen) and draws while the main thread connects and
 * makes the window; the window maps once the picture is whole, and the
 * picture is put on every expose. Ends on SIGTERM with status 0.
 *
 * With --sdl-ttf the captions are drawn by SDL_ttf (the launcher's text
 * library), which brings SDL 2 and its libraries onto the worker's path. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include <SDL_ttf.h>

#include "xlib_window.h"

static uint32_t* pixels;

static const char* captions[] = {"Play Game", "Configure Game", "Update Game", "Exit"};
static int bySdlTtf;

/* Blends coverage `a` of white onto a pixel. */
static void blendPixel(uint32_t* p, unsigned a) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned channel = (*p >> shift) & 0xff;
    out |= ((channel * (255 - a) + 255 * a) / 255) << shift;
  }
  *p = out;
}

/* Blends a glyph's coverage onto the picture in white. */
static void blend(const FT_GlyphSlot glyph, int x, int baseline) {
  for (unsigned row = 0; row < glyph->bitmap.rows; ++row) {
    for (unsigned column = 0; column < glyph->bitmap.width; ++column) {
      const int px = x + glyph->bitmap_left + (int)column;
      const int py = baseline - glyph->bitmap_top + (int)row;
      if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
      blendPixel(&pixels[py * kWidth + px],
                 glyph->bitmap.buffer[row * glyph->bitmap.pitch + column]);
    }
  }
}

/* A function of a loaded library as p_NAME, or the worker gives up. */
#define LOAD(library, name)                   \
  __typeof__(&name) p_##name;                 \
  *(void**)&p_##name = dlsym(library, #name); \
  if (!p_##name) return NULL

/* The captions through SDL_ttf instead, which brings SDL 2 with it. */
static void* captionsBySdlTtf(const char* file) {
  void* ttf = dlopen("libSDL2_ttf-2.0.so.0", RTLD_NOW);
  if (!ttf) return NULL;
  LOAD(ttf, TTF_Init);
  LOAD(ttf, TTF_OpenFontDPI);
  LOAD(ttf, TTF_RenderUTF8_Blended);
  if (p_TTF_Init() != 0) return NULL;
  TTF_Font* font = p_TTF_OpenFontDPI(file, 12, 96, 96);
  if (!font) return NULL;
  for (int c = 0; c < 4; ++c) {
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* text = p_TTF_RenderUTF8_Blended(font, captions[c], white);
    if (!text) return NULL;
    for (int y = 0; y < text->h; ++y) {
      for (int x = 0; x < text->w; ++x) {
        const uint32_t t = ((uint32_t*)((char*)text->pixels + y * text->pitch))[x];
        const unsigned a = t >> 24;
        blendPixel(&pixels[(400 + c * 30 + y) * kWidth + 64 + x], a);
      }
    }
  }
  return pixels;
}

static void* fonts(void* unused) {
  (void)unused;
  void* fc = dlopen("libfontconfig.so.1", RTLD_NOW);
  void* ft = dlopen("libfreetype.so.6", RTLD_NOW);
  if (!fc || !ft) return NULL;
  LOAD(fc, FcInit);
  LOAD(fc, FcNameParse);
  LOAD(fc, FcConfigSubstitute);
  LOAD(fc, FcDefaultSubstitute);
  LOAD(fc, FcFontMatch);
  LOAD(fc, FcPatternGetString);
  LOAD(ft, FT_Init_FreeType);
  LOAD(ft, FT_New_Face);
  LOAD(ft, FT_Set_Char_Size);
  LOAD(ft, FT_Load_Char);
  p_FcInit();
  FcResult result;
  FcPattern* pattern = p_FcNameParse((const FcChar8*)"Liberation Sans");
  p_FcConfigSubstitute(NULL, pattern, FcMatchPattern);
  p_FcDefaultSubstitute(pattern);
  FcPattern* match = p_FcFontMatch(NULL, pattern, &result);
  FcChar8* file = NULL;
  if (!match || p_FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return NULL;
  if (bySdlTtf) return captionsBySdlTtf((const char*)file);
  FT_Library library;
  FT_Face face;
  if (p_FT_Init_FreeType(&library) || p_FT_New_Face(library, (const char*)file, 0, &face))
    return NULL;
  p_FT_Set_Char_Size(face, 0, 12 * 64, 96, 96);
  for (int c = 0; c < 4; ++c) {
    int x = 64, baseline = 420 + c * 30;
    for (const char* ch = captions[c]; *ch; ++ch) {
      if (p_FT_Load_Char(face, (FT_ULong)*ch, FT_LOAD_RENDER)) continue;
      blend(face->glyph, x, baseline);
      x += (int)(face->glyph->advance.x >> 6);
    }
  }
  return pixels;
}

static void onTerm(int signal) {
  (void)signal;
  _exit(0);
}

int main(int argc, char** argv) {
  bySdlTtf = argc == 2 && strcmp(argv[1], "--sdl-ttf") == 0;
  signal(SIGTERM, onTerm);
  pixels = malloc((size_t)kWidth * kHeight * sizeof *pixels);
  if (!pixels) return 1;
  /* Not one colour: a stand-in for the artwork. */
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      pixels[y * kWidth + x] =
          (uint32_t)((x * 255 / kWidth) << 16 | (y * 255 / kHeight) << 8 | 0x40);
    }
  }
  pthread_t worker;
  if (pthread_create(&worker, NULL, fonts, NULL) != 0) return 1;
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  const int screen = DefaultScreen(display);
  const Window window = makeWindow(display, "xlib_captions");
  const GC gc = XCreateGC(display, window, 0, NULL);
  void* done = NULL;
  pthread_join(worker, &done);
  if (!done) {
    fputs("xlib_captions: no font\n", stderr);
    return 1;
  }
  XImage* image =
      XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                   0, (char*)pixels, kWidth, kHeight, 32, 0);
  XMapWindow(display, window);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      XPutImage(display, window, gc, image, 0, 0, 0, 0, kWidth, kHeight);
      XFlush(display);
    }
  }
}
