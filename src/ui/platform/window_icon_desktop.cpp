/*
 * Decodes the icon file into pixels, wraps them in a temporary SDL surface and hands that to the
 * window; either failure is only reported.
 */
#include "ui/platform/window_icon.h"

#include <SDL2/SDL.h>
#include <stdio.h>

#include <stb_image.h>

#include "core/paths.h"

void set_window_icon(SDL_Window *window) {
    const char *path = data_path(window_icon_path);
    int w = 0, h = 0, components = 0;
    // The 4 forces four channels whatever the file holds, so the row pitch is w * 4: 256 bytes for
    // 64 pixels.
    unsigned char *pixels = stbi_load(path, &w, &h, &components, 4);
    if (!pixels) {
        fprintf(stderr, "The window icon %s could not be read (%s); the window has none.\n", path,
                stbi_failure_reason());
        return;
    }
    // stb's bytes are red, green, blue, alpha in memory order: SDL's RGBA32 on any byte order.
    SDL_Surface *icon =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    } else {
        fprintf(stderr, "The window icon could not be made: %s; the window has none.\n",
                SDL_GetError());
    }
    // The surface only borrowed these pixels, so they are freed after it.
    stbi_image_free(pixels);
}
