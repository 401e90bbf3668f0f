// The GL 2.0 shader entry points, fetched at start-up through SDL.
#pragma once

#include <SDL2/SDL_opengl.h>

extern PFNGLCREATEPROGRAMPROC glCreateProgram_;
extern PFNGLCREATESHADERPROC glCreateShader_;
extern PFNGLSHADERSOURCEPROC glShaderSource_;
extern PFNGLCOMPILESHADERPROC glCompileShader_;
extern PFNGLGETSHADERIVPROC glGetShaderiv_;
extern PFNGLGETSHADERINFOLOGPROC glGetShaderInfoLog_;
extern PFNGLATTACHSHADERPROC glAttachShader_;
extern PFNGLLINKPROGRAMPROC glLinkProgram_;
extern PFNGLGETPROGRAMIVPROC glGetProgramiv_;
extern PFNGLUSEPROGRAMPROC glUseProgram_;
extern PFNGLGETUNIFORMLOCATIONPROC glGetUniformLocation_;

// Returns the name of the first entry point that could not be had, or nullptr.
const char *load_gl_functions(void);

// The framebuffer entry points of OpenGL 3.0 and ARB_framebuffer_object, for the scaled
// picture; the game runs without them.
extern PFNGLGENFRAMEBUFFERSPROC glGenFramebuffers_;
extern PFNGLBINDFRAMEBUFFERPROC glBindFramebuffer_;
extern PFNGLFRAMEBUFFERTEXTURE2DPROC glFramebufferTexture2D_;
extern PFNGLCHECKFRAMEBUFFERSTATUSPROC glCheckFramebufferStatus_;
extern PFNGLBLITFRAMEBUFFERPROC glBlitFramebuffer_;
extern PFNGLDELETEFRAMEBUFFERSPROC glDeleteFramebuffers_;
extern bool have_framebuffer_functions;
// Fetches them; false (and have_framebuffer_functions false) when any is missing.
bool load_framebuffer_functions(void);
