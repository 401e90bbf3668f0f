/*
 * Fills two sets of global function pointers with the addresses SDL finds for GL calls, so that
 * other code can call them by their underscored names. Each set has a table pairing a GL name with
 * the pointer it fills, and a loader that walks it. The framebuffer set ends in one flag, which
 * display.cpp reads before it draws offscreen. Both loaders need a current GL context; until they
 * run, the pointers are null.
 */
#include "ui/platform/gl_api.h"

#include <SDL2/SDL_video.h>

PFNGLCREATEPROGRAMPROC glCreateProgram_;
PFNGLCREATESHADERPROC glCreateShader_;
PFNGLSHADERSOURCEPROC glShaderSource_;
PFNGLCOMPILESHADERPROC glCompileShader_;
PFNGLGETSHADERIVPROC glGetShaderiv_;
PFNGLGETSHADERINFOLOGPROC glGetShaderInfoLog_;
PFNGLATTACHSHADERPROC glAttachShader_;
PFNGLLINKPROGRAMPROC glLinkProgram_;
PFNGLGETPROGRAMIVPROC glGetProgramiv_;
PFNGLUSEPROGRAMPROC glUseProgram_;
PFNGLGETUNIFORMLOCATIONPROC glGetUniformLocation_;

// name | where the pointer goes, in the order they are fetched
static const struct {
    const char *name;
    // The address of the global itself, cast to one common type because the pointers' own types
    // differ.
    void **pointer;
} gl_entry_points[] = {
    {"glCreateProgram",      (void **)&glCreateProgram_     },
    {"glCreateShader",       (void **)&glCreateShader_      },
    {"glShaderSource",       (void **)&glShaderSource_      },
    {"glCompileShader",      (void **)&glCompileShader_     },
    {"glGetShaderiv",        (void **)&glGetShaderiv_       },
    {"glGetShaderInfoLog",   (void **)&glGetShaderInfoLog_  },
    {"glAttachShader",       (void **)&glAttachShader_      },
    {"glLinkProgram",        (void **)&glLinkProgram_       },
    {"glGetProgramiv",       (void **)&glGetProgramiv_      },
    {"glUseProgram",         (void **)&glUseProgram_        },
    {"glGetUniformLocation", (void **)&glGetUniformLocation_},
};
// A row lost from the table would leave its pointer null until the first call through it; here it
// stops the build.
static_assert(sizeof gl_entry_points / sizeof gl_entry_points[0] == 11, "11 GL 2.0 entry points");

const char *load_gl_functions(void) {
    const char *missing = nullptr;
    for (const auto &entry : gl_entry_points) {
        *entry.pointer = SDL_GL_GetProcAddress(entry.name);
        // A miss does not end the loop: if glShaderSource and glUseProgram both fail, the rest are
        // still set and glShaderSource is returned.
        if (!*entry.pointer && !missing) missing = entry.name;
    }
    return missing;
}

PFNGLGENFRAMEBUFFERSPROC glGenFramebuffers_;
PFNGLBINDFRAMEBUFFERPROC glBindFramebuffer_;
PFNGLFRAMEBUFFERTEXTURE2DPROC glFramebufferTexture2D_;
PFNGLCHECKFRAMEBUFFERSTATUSPROC glCheckFramebufferStatus_;
PFNGLBLITFRAMEBUFFERPROC glBlitFramebuffer_;
PFNGLDELETEFRAMEBUFFERSPROC glDeleteFramebuffers_;
// False until load_framebuffer_functions has run, so begin_picture draws straight into the window
// before that.
bool have_framebuffer_functions;

// name | where the pointer goes
static const struct {
    const char *name;
    void **pointer;
} framebuffer_entry_points[] = {
    {"glGenFramebuffers",        (void **)&glGenFramebuffers_       },
    {"glBindFramebuffer",        (void **)&glBindFramebuffer_       },
    {"glFramebufferTexture2D",   (void **)&glFramebufferTexture2D_  },
    {"glCheckFramebufferStatus", (void **)&glCheckFramebufferStatus_},
    {"glBlitFramebuffer",        (void **)&glBlitFramebuffer_       },
    {"glDeleteFramebuffers",     (void **)&glDeleteFramebuffers_    },
};

bool load_framebuffer_functions(void) {
    // Starts true and can only fall during the loop: one null clears it, though pointers already
    // found stay set.
    have_framebuffer_functions = true;
    for (const auto &entry : framebuffer_entry_points) {
        *entry.pointer = SDL_GL_GetProcAddress(entry.name);
        if (!*entry.pointer) have_framebuffer_functions = false;
    }
    return have_framebuffer_functions;
}
