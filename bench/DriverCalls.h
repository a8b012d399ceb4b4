// Marks every graphics driver entry point the game can call, so AllocCounter tells the driver's allocations
// from the game's: each GL ES 3.0 function and SDL's GL calls are defined here, set the thread's
// DriverScope and forward to the library's own definition (found past this executable, RTLD_NEXT).
//
// Include it, after AllocCounter.h, in exactly one .cpp of an executable that links the renderer. The
// engine's objects are linked into that executable, so their GL calls bind to these definitions. The GL
// list is every prototype of <GLES3/gl3.h>, one definition each, so a new call in the renderer is covered;
// a call to something missing here would count as the game's, which overstates, never hides.
#pragma once
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <GLES3/gl3.h>
#include <SDL.h>

#include "AllocCounter.h"

namespace DriverCalls {
// The library's definition of `name`, looked up once per function; a missing one is a broken install.
// The executable defines every GL symbol itself, so the linker may leave the GL library out of its needed
// list; it is then opened here (the same library the renderer was linked against).
template <class Fn>
Fn Real(const char* name) {
  // RTLD_NEXT searches the libraries loaded after the object that makes this call. A search from
  // the start would find this executable's own definition of the same name, and the wrapper would
  // then call itself without end. The result is null when none of those libraries has the symbol,
  // which leads to the two steps below.
  void* p = dlsym(RTLD_NEXT, name);
  // Only names that start with the two letters "gl" get a second chance. "glClear" matches and
  // goes on to open the GL library, while "SDL_GL_SwapWindow" differs at its first letter and
  // falls through to the abort, because a GL library would not define it.
  if (!p && std::strncmp(name, "gl", 2) == 0) {
    // The handle is static inside a template, so there is one per function type, not one per name:
    // all wrappers with the same signature share it. Another type opens the library again, which
    // only raises the loader's reference count and gives the same handle. It is not closed here,
    // because the function pointers kept by the wrappers point into the library and must stay
    // valid until the process ends.
    static void* const gles = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_GLOBAL);
    // The handle is tested first because glibc defines RTLD_DEFAULT as a null handle: looking up
    // through a failed dlopen would search the whole process from the executable on and return the
    // wrapper itself. With a real handle the search covers that library and its dependencies, so
    // it cannot come back here.
    if (gles) p = dlsym(gles, name);
  }
  // Both lookups have failed at this point. As the lookup happens on a function's first call, a
  // symbol the library lacks stops the process only if the run really calls it, not at start-up.
  if (!p) {
    // The text goes straight to descriptor 2 (standard error) in three pieces, without stdio,
    // whose buffers could allocate in the middle of a measurement. For glClear it reads
    // "DriverCalls: no library loaded defines glClear" and a newline. The size of the array
    // includes its closing zero, hence the minus 1. The "!" before the cast uses the result of
    // write, since GCC still warns about an ignored result when there is only a cast to void.
    static const char kMsg[] = "DriverCalls: no library loaded defines ";
    (void)!write(2, kMsg, sizeof kMsg - 1);
    (void)!write(2, name, std::strlen(name));
    (void)!write(2, "\n", 1);
    // Returning null instead would crash at the call through the pointer, with no hint of which
    // function was missing. The abort also guarantees that a pointer returned from here is not
    // null, so the wrappers call it without a test.
    std::abort();
  }
  // POSIX requires that a pointer from dlsym can be converted to a function pointer. Nothing
  // checks the type at run time: it is right because Fn is taken from the header's prototype of
  // the same name.
  return reinterpret_cast<Fn>(p);
}
}  // namespace DriverCalls

using AllocCounter::DriverScope;
// Gives the library's function for a name, ready to be called, as in DRIVER_REAL(glClear)(mask).
// Each use is a separate lambda with its own type and therefore its own static, so every wrapper
// keeps its own pointer. The first call runs the lookup, with the language's guard against two
// threads starting it at once, and later calls only read the stored pointer. The one argument
// serves twice: as the symbol whose type decltype takes, and with # as the text to look up, so the
// two cannot drift apart.
#define DRIVER_REAL(name)                                                                \
  ([] {                                                                                  \
    static const auto fn = DriverCalls::Real<decltype(&::name)>(#name);                 \
    return fn;                                                                           \
  }())

extern "C" {
// The wrappers below all have this shape: open a scope, fetch the real function, pass the
// arguments on unchanged. They add no checks and no GL calls of their own, so the GL state is what
// a direct call would leave. Return type, parameter types and C linkage must match the prototype
// in the header, because a C function cannot be overloaded and a different signature is a compile
// error. A new wrapper needs its name in two places, the definition and DRIVER_REAL.
void GL_APIENTRY glActiveTexture(GLenum texture) {
  // The scope must come before DRIVER_REAL. The first call may allocate in dlsym, dlopen or the
  // library's start-up code, and with the depth already raised these count as the driver's on the
  // main thread. Count also returns before it reaches onGameAllocation in that case, so the hook
  // does not report them. A nested wrapper takes the depth from 1 to 2 and back to 1, so the outer
  // call stays marked until it ends.
  DriverScope driverScope;
  DRIVER_REAL(glActiveTexture)(texture);
}
void GL_APIENTRY glAttachShader(GLuint program, GLuint shader) {
  DriverScope driverScope;
  DRIVER_REAL(glAttachShader)(program, shader);
}
void GL_APIENTRY glBindAttribLocation(GLuint program, GLuint index, const GLchar *name) {
  DriverScope driverScope;
  // The parameter called name does not disturb the macro, although the macro's own parameter has
  // the same name. The macro works on the text between its parentheses, here glBindAttribLocation,
  // and the "::" in front makes it look up the global function.
  DRIVER_REAL(glBindAttribLocation)(program, index, name);
}
void GL_APIENTRY glBindBuffer(GLenum target, GLuint buffer) {
  DriverScope driverScope;
  DRIVER_REAL(glBindBuffer)(target, buffer);
}
void GL_APIENTRY glBindFramebuffer(GLenum target, GLuint framebuffer) {
  DriverScope driverScope;
  DRIVER_REAL(glBindFramebuffer)(target, framebuffer);
}
void GL_APIENTRY glBindRenderbuffer(GLenum target, GLuint renderbuffer) {
  DriverScope driverScope;
  DRIVER_REAL(glBindRenderbuffer)(target, renderbuffer);
}
void GL_APIENTRY glBindTexture(GLenum target, GLuint texture) {
  DriverScope driverScope;
  DRIVER_REAL(glBindTexture)(target, texture);
}
void GL_APIENTRY glBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  DriverScope driverScope;
  DRIVER_REAL(glBlendColor)(red, green, blue, alpha);
}
void GL_APIENTRY glBlendEquation(GLenum mode) {
  DriverScope driverScope;
  DRIVER_REAL(glBlendEquation)(mode);
}
void GL_APIENTRY glBlendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) {
  DriverScope driverScope;
  DRIVER_REAL(glBlendEquationSeparate)(modeRGB, modeAlpha);
}
void GL_APIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor) {
  DriverScope driverScope;
  DRIVER_REAL(glBlendFunc)(sfactor, dfactor);
}
void GL_APIENTRY glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha) {
  DriverScope driverScope;
  DRIVER_REAL(glBlendFuncSeparate)(sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha);
}
// The data pointer may be null, which asks GL for storage without filling it, so the wrapper must
// not read through it. Heap memory the driver takes on this thread for the store or for its copy
// counts as the driver's. An array the game built to hold the vertices was allocated before the
// call and counts as the game's.
void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void *data, GLenum usage) {
  DriverScope driverScope;
  DRIVER_REAL(glBufferData)(target, size, data, usage);
}
// Here the offset comes before the size, and both are pointer-sized signed integers. Swapping them
// in the forwarding line would still compile and would write the wrong range, so the order has to
// be checked by eye against the prototype.
void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void *data) {
  DriverScope driverScope;
  DRIVER_REAL(glBufferSubData)(target, offset, size, data);
}
GLenum GL_APIENTRY glCheckFramebufferStatus(GLenum target) {
  DriverScope driverScope;
  // The return value is taken from the library before driverScope is destroyed, so the whole call
  // runs with the depth raised. The other wrappers that return something rely on the same order.
  return DRIVER_REAL(glCheckFramebufferStatus)(target);
}
void GL_APIENTRY glClear(GLbitfield mask) {
  DriverScope driverScope;
  DRIVER_REAL(glClear)(mask);
}
void GL_APIENTRY glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  DriverScope driverScope;
  DRIVER_REAL(glClearColor)(red, green, blue, alpha);
}
void GL_APIENTRY glClearDepthf(GLfloat d) {
  DriverScope driverScope;
  DRIVER_REAL(glClearDepthf)(d);
}
void GL_APIENTRY glClearStencil(GLint s) {
  DriverScope driverScope;
  DRIVER_REAL(glClearStencil)(s);
}
void GL_APIENTRY glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  DriverScope driverScope;
  DRIVER_REAL(glColorMask)(red, green, blue, alpha);
}
// Drivers may hand compilation to threads of their own. The depth is per thread and Count tests
// the thread first, so what such a worker allocates goes to kOtherThread, while what the calling
// main thread allocates here goes to kDriver.
void GL_APIENTRY glCompileShader(GLuint shader) {
  DriverScope driverScope;
  DRIVER_REAL(glCompileShader)(shader);
}
// The data argument is an address only while no pixel unpack buffer is bound. With one bound it is
// a byte offset into that buffer, perhaps 0, so it must be passed on as it is and not looked at.
void GL_APIENTRY glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data) {
  DriverScope driverScope;
  DRIVER_REAL(glCompressedTexImage2D)(target, level, internalformat, width, height, border, imageSize, data);
}
void GL_APIENTRY glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void *data) {
  DriverScope driverScope;
  DRIVER_REAL(glCompressedTexSubImage2D)(target, level, xoffset, yoffset, width, height, format, imageSize, data);
}
void GL_APIENTRY glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border) {
  DriverScope driverScope;
  DRIVER_REAL(glCopyTexImage2D)(target, level, internalformat, x, y, width, height, border);
}
void GL_APIENTRY glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height) {
  DriverScope driverScope;
  DRIVER_REAL(glCopyTexSubImage2D)(target, level, xoffset, yoffset, x, y, width, height);
}
// Empty parentheses mean "no parameters" in C++, so this matches the header's prototype even where
// that is written with void.
GLuint GL_APIENTRY glCreateProgram() {
  DriverScope driverScope;
  return DRIVER_REAL(glCreateProgram)();
}
GLuint GL_APIENTRY glCreateShader(GLenum type) {
  DriverScope driverScope;
  return DRIVER_REAL(glCreateShader)(type);
}
void GL_APIENTRY glCullFace(GLenum mode) {
  DriverScope driverScope;
  DRIVER_REAL(glCullFace)(mode);
}
// Memory the driver releases in here is added to the single free total, since CountFree looks at
// neither the thread nor the depth. Only allocations are split by source, so Frees() cannot be
// compared with kDriver alone.
void GL_APIENTRY glDeleteBuffers(GLsizei n, const GLuint *buffers) {
  DriverScope driverScope;
  DRIVER_REAL(glDeleteBuffers)(n, buffers);
}
void GL_APIENTRY glDeleteFramebuffers(GLsizei n, const GLuint *framebuffers) {
  DriverScope driverScope;
  DRIVER_REAL(glDeleteFramebuffers)(n, framebuffers);
}
// GL keeps a program that is still in use until it is no longer current, so the driver may release
// its memory in a later call such as glUseProgram. The frees need not show up around this call.
void GL_APIENTRY glDeleteProgram(GLuint program) {
  DriverScope driverScope;
  DRIVER_REAL(glDeleteProgram)(program);
}
void GL_APIENTRY glDeleteRenderbuffers(GLsizei n, const GLuint *renderbuffers) {
  DriverScope driverScope;
  DRIVER_REAL(glDeleteRenderbuffers)(n, renderbuffers);
}
void GL_APIENTRY glDeleteShader(GLuint shader) {
  DriverScope driverScope;
  DRIVER_REAL(glDeleteShader)(shader);
}
void GL_APIENTRY glDeleteTextures(GLsizei n, const GLuint *textures) {
  DriverScope driverScope;
  DRIVER_REAL(glDeleteTextures)(n, textures);
}
void GL_APIENTRY glDepthFunc(GLenum func) {
  DriverScope driverScope;
  DRIVER_REAL(glDepthFunc)(func);
}
void GL_APIENTRY glDepthMask(GLboolean flag) {
  DriverScope driverScope;
  DRIVER_REAL(glDepthMask)(flag);
}
void GL_APIENTRY glDepthRangef(GLfloat n, GLfloat f) {
  DriverScope driverScope;
  DRIVER_REAL(glDepthRangef)(n, f);
}
void GL_APIENTRY glDetachShader(GLuint program, GLuint shader) {
  DriverScope driverScope;
  DRIVER_REAL(glDetachShader)(program, shader);
}
void GL_APIENTRY glDisable(GLenum cap) {
  DriverScope driverScope;
  DRIVER_REAL(glDisable)(cap);
}
void GL_APIENTRY glDisableVertexAttribArray(GLuint index) {
  DriverScope driverScope;
  DRIVER_REAL(glDisableVertexAttribArray)(index);
}
// A draw call pays for the marking each time: one increment and one decrement of a thread-local
// integer, a test of the static's guard and a call through a pointer. The symbol lookup is paid
// once, so with three draws in the first frame only the first one searches the libraries. A
// warm-up frame keeps that search out of a timed loop.
void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  DriverScope driverScope;
  DRIVER_REAL(glDrawArrays)(mode, first, count);
}
// With an element buffer bound, indices is a byte offset into it and not an address. For example,
// 12 means the seventh index when they are 16 bits wide (12 / 2 = 6, counted from zero). The
// wrapper therefore passes the value on without reading through it.
void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices) {
  DriverScope driverScope;
  DRIVER_REAL(glDrawElements)(mode, count, type, indices);
}
void GL_APIENTRY glEnable(GLenum cap) {
  DriverScope driverScope;
  DRIVER_REAL(glEnable)(cap);
}
void GL_APIENTRY glEnableVertexAttribArray(GLuint index) {
  DriverScope driverScope;
  DRIVER_REAL(glEnableVertexAttribArray)(index);
}
// This call waits until the GL work is done, and the calling thread stays marked for the whole
// wait. Threads that allocate meanwhile are not affected, because each has its own depth, and they
// keep counting as other threads.
void GL_APIENTRY glFinish() {
  DriverScope driverScope;
  DRIVER_REAL(glFinish)();
}
void GL_APIENTRY glFlush() {
  DriverScope driverScope;
  DRIVER_REAL(glFlush)();
}
void GL_APIENTRY glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer) {
  DriverScope driverScope;
  DRIVER_REAL(glFramebufferRenderbuffer)(target, attachment, renderbuffertarget, renderbuffer);
}
void GL_APIENTRY glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) {
  DriverScope driverScope;
  DRIVER_REAL(glFramebufferTexture2D)(target, attachment, textarget, texture, level);
}
void GL_APIENTRY glFrontFace(GLenum mode) {
  DriverScope driverScope;
  DRIVER_REAL(glFrontFace)(mode);
}
// The driver writes n names into the caller's array. If that array is a std::vector, its storage
// was allocated before the wrapper was entered and counts as the game's. Only what the driver
// allocates to keep track of the new buffers falls inside the scope.
void GL_APIENTRY glGenBuffers(GLsizei n, GLuint *buffers) {
  DriverScope driverScope;
  DRIVER_REAL(glGenBuffers)(n, buffers);
}
void GL_APIENTRY glGenerateMipmap(GLenum target) {
  DriverScope driverScope;
  DRIVER_REAL(glGenerateMipmap)(target);
}
void GL_APIENTRY glGenFramebuffers(GLsizei n, GLuint *framebuffers) {
  DriverScope driverScope;
  DRIVER_REAL(glGenFramebuffers)(n, framebuffers);
}
void GL_APIENTRY glGenRenderbuffers(GLsizei n, GLuint *renderbuffers) {
  DriverScope driverScope;
  DRIVER_REAL(glGenRenderbuffers)(n, renderbuffers);
}
void GL_APIENTRY glGenTextures(GLsizei n, GLuint *textures) {
  DriverScope driverScope;
  DRIVER_REAL(glGenTextures)(n, textures);
}
// The length, size, type and name pointers are all outputs filled by the library. GL accepts a
// null length when the caller does not want it, so the wrapper must not write to or test these
// pointers.
void GL_APIENTRY glGetActiveAttrib(GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name) {
  DriverScope driverScope;
  DRIVER_REAL(glGetActiveAttrib)(program, index, bufSize, length, size, type, name);
}
void GL_APIENTRY glGetActiveUniform(GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name) {
  DriverScope driverScope;
  DRIVER_REAL(glGetActiveUniform)(program, index, bufSize, length, size, type, name);
}
void GL_APIENTRY glGetAttachedShaders(GLuint program, GLsizei maxCount, GLsizei *count, GLuint *shaders) {
  DriverScope driverScope;
  DRIVER_REAL(glGetAttachedShaders)(program, maxCount, count, shaders);
}
// The result is signed because GL reports an unknown or unused name as -1. It goes back unchanged;
// an unsigned type here would hide that case from a caller who tests for a negative value.
GLint GL_APIENTRY glGetAttribLocation(GLuint program, const GLchar *name) {
  DriverScope driverScope;
  return DRIVER_REAL(glGetAttribLocation)(program, name);
}
void GL_APIENTRY glGetBooleanv(GLenum pname, GLboolean *data) {
  DriverScope driverScope;
  DRIVER_REAL(glGetBooleanv)(pname, data);
}
void GL_APIENTRY glGetBufferParameteriv(GLenum target, GLenum pname, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetBufferParameteriv)(target, pname, params);
}
// Reading the error also clears it, so the library's function must be called exactly once per call
// of the wrapper. For the same reason no wrapper here checks for errors itself: that would take
// away an error the game is about to ask for.
GLenum GL_APIENTRY glGetError() {
  DriverScope driverScope;
  return DRIVER_REAL(glGetError)();
}
void GL_APIENTRY glGetFloatv(GLenum pname, GLfloat *data) {
  DriverScope driverScope;
  DRIVER_REAL(glGetFloatv)(pname, data);
}
void GL_APIENTRY glGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetFramebufferAttachmentParameteriv)(target, attachment, pname, params);
}
// How many values are written depends on pname; GL_VIEWPORT, for example, writes four. The wrapper
// cannot see the size of the array, so providing enough room stays the caller's duty.
void GL_APIENTRY glGetIntegerv(GLenum pname, GLint *data) {
  DriverScope driverScope;
  DRIVER_REAL(glGetIntegerv)(pname, data);
}
void GL_APIENTRY glGetProgramiv(GLuint program, GLenum pname, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetProgramiv)(program, pname, params);
}
// The log is copied into a buffer the caller owns. A string sized for it before the call counts as
// the game's allocation, even though it exists only to receive the driver's text.
void GL_APIENTRY glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
  DriverScope driverScope;
  DRIVER_REAL(glGetProgramInfoLog)(program, bufSize, length, infoLog);
}
void GL_APIENTRY glGetRenderbufferParameteriv(GLenum target, GLenum pname, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetRenderbufferParameteriv)(target, pname, params);
}
void GL_APIENTRY glGetShaderiv(GLuint shader, GLenum pname, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetShaderiv)(shader, pname, params);
}
void GL_APIENTRY glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
  DriverScope driverScope;
  DRIVER_REAL(glGetShaderInfoLog)(shader, bufSize, length, infoLog);
}
void GL_APIENTRY glGetShaderPrecisionFormat(GLenum shadertype, GLenum precisiontype, GLint *range, GLint *precision) {
  DriverScope driverScope;
  DRIVER_REAL(glGetShaderPrecisionFormat)(shadertype, precisiontype, range, precision);
}
void GL_APIENTRY glGetShaderSource(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *source) {
  DriverScope driverScope;
  DRIVER_REAL(glGetShaderSource)(shader, bufSize, length, source);
}
// The returned text belongs to the driver and must not be freed by the caller. The scope has ended
// by the time the caller sees it, so copying it into a std::string long enough to need the heap
// counts as the game's allocation on the main thread.
const GLubyte * GL_APIENTRY glGetString(GLenum name) {
  DriverScope driverScope;
  return DRIVER_REAL(glGetString)(name);
}
void GL_APIENTRY glGetTexParameterfv(GLenum target, GLenum pname, GLfloat *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetTexParameterfv)(target, pname, params);
}
void GL_APIENTRY glGetTexParameteriv(GLenum target, GLenum pname, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetTexParameteriv)(target, pname, params);
}
void GL_APIENTRY glGetUniformfv(GLuint program, GLint location, GLfloat *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetUniformfv)(program, location, params);
}
void GL_APIENTRY glGetUniformiv(GLuint program, GLint location, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetUniformiv)(program, location, params);
}
// A lookup by name on every frame shows up under kDriver if the driver allocates for it. A
// std::string the game builds to form the name is made before the call and counts as the game's,
// so the two costs can be told apart.
GLint GL_APIENTRY glGetUniformLocation(GLuint program, const GLchar *name) {
  DriverScope driverScope;
  return DRIVER_REAL(glGetUniformLocation)(program, name);
}
void GL_APIENTRY glGetVertexAttribfv(GLuint index, GLenum pname, GLfloat *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetVertexAttribfv)(index, pname, params);
}
void GL_APIENTRY glGetVertexAttribiv(GLuint index, GLenum pname, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetVertexAttribiv)(index, pname, params);
}
void GL_APIENTRY glGetVertexAttribPointerv(GLuint index, GLenum pname, void **pointer) {
  DriverScope driverScope;
  DRIVER_REAL(glGetVertexAttribPointerv)(index, pname, pointer);
}
void GL_APIENTRY glHint(GLenum target, GLenum mode) {
  DriverScope driverScope;
  DRIVER_REAL(glHint)(target, mode);
}
// GLboolean is a byte-sized integer type of GL and not the C++ bool. The wrapper keeps the
// header's type so that it matches the prototype and the value comes back exactly as the library
// gave it.
GLboolean GL_APIENTRY glIsBuffer(GLuint buffer) {
  DriverScope driverScope;
  return DRIVER_REAL(glIsBuffer)(buffer);
}
GLboolean GL_APIENTRY glIsEnabled(GLenum cap) {
  DriverScope driverScope;
  return DRIVER_REAL(glIsEnabled)(cap);
}
GLboolean GL_APIENTRY glIsFramebuffer(GLuint framebuffer) {
  DriverScope driverScope;
  return DRIVER_REAL(glIsFramebuffer)(framebuffer);
}
GLboolean GL_APIENTRY glIsProgram(GLuint program) {
  DriverScope driverScope;
  return DRIVER_REAL(glIsProgram)(program);
}
GLboolean GL_APIENTRY glIsRenderbuffer(GLuint renderbuffer) {
  DriverScope driverScope;
  return DRIVER_REAL(glIsRenderbuffer)(renderbuffer);
}
GLboolean GL_APIENTRY glIsShader(GLuint shader) {
  DriverScope driverScope;
  return DRIVER_REAL(glIsShader)(shader);
}
GLboolean GL_APIENTRY glIsTexture(GLuint texture) {
  DriverScope driverScope;
  return DRIVER_REAL(glIsTexture)(texture);
}
void GL_APIENTRY glLineWidth(GLfloat width) {
  DriverScope driverScope;
  DRIVER_REAL(glLineWidth)(width);
}
// Drivers often put off part of the work of linking until the first draw with the program.
// Whatever the calling main thread allocates for it is the driver's either way, since the draw
// calls are wrapped too, but it may appear in a later frame than the link.
void GL_APIENTRY glLinkProgram(GLuint program) {
  DriverScope driverScope;
  DRIVER_REAL(glLinkProgram)(program);
}
void GL_APIENTRY glPixelStorei(GLenum pname, GLint param) {
  DriverScope driverScope;
  DRIVER_REAL(glPixelStorei)(pname, param);
}
void GL_APIENTRY glPolygonOffset(GLfloat factor, GLfloat units) {
  DriverScope driverScope;
  DRIVER_REAL(glPolygonOffset)(factor, units);
}
// The pointer is not const because the library writes through it. With a pixel pack buffer bound
// it is an offset into that buffer instead, so it may be null in a valid call.
void GL_APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels) {
  DriverScope driverScope;
  DRIVER_REAL(glReadPixels)(x, y, width, height, format, type, pixels);
}
void GL_APIENTRY glReleaseShaderCompiler() {
  DriverScope driverScope;
  DRIVER_REAL(glReleaseShaderCompiler)();
}
void GL_APIENTRY glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) {
  DriverScope driverScope;
  DRIVER_REAL(glRenderbufferStorage)(target, internalformat, width, height);
}
void GL_APIENTRY glSampleCoverage(GLfloat value, GLboolean invert) {
  DriverScope driverScope;
  DRIVER_REAL(glSampleCoverage)(value, invert);
}
void GL_APIENTRY glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  DriverScope driverScope;
  DRIVER_REAL(glScissor)(x, y, width, height);
}
void GL_APIENTRY glShaderBinary(GLsizei count, const GLuint *shaders, GLenum binaryFormat, const void *binary, GLsizei length) {
  DriverScope driverScope;
  DRIVER_REAL(glShaderBinary)(count, shaders, binaryFormat, binary, length);
}
// Both const words in the string parameter belong to the prototype's type. Dropping the inner one
// would declare a different function under the same C name, which does not compile. A null length
// array is valid and means that every string ends with a zero. GL copies the text during the call,
// so the caller may release its strings afterwards.
void GL_APIENTRY glShaderSource(GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length) {
  DriverScope driverScope;
  DRIVER_REAL(glShaderSource)(shader, count, string, length);
}
void GL_APIENTRY glStencilFunc(GLenum func, GLint ref, GLuint mask) {
  DriverScope driverScope;
  DRIVER_REAL(glStencilFunc)(func, ref, mask);
}
void GL_APIENTRY glStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) {
  DriverScope driverScope;
  DRIVER_REAL(glStencilFuncSeparate)(face, func, ref, mask);
}
void GL_APIENTRY glStencilMask(GLuint mask) {
  DriverScope driverScope;
  DRIVER_REAL(glStencilMask)(mask);
}
void GL_APIENTRY glStencilMaskSeparate(GLenum face, GLuint mask) {
  DriverScope driverScope;
  DRIVER_REAL(glStencilMaskSeparate)(face, mask);
}
void GL_APIENTRY glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
  DriverScope driverScope;
  DRIVER_REAL(glStencilOp)(fail, zfail, zpass);
}
void GL_APIENTRY glStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass) {
  DriverScope driverScope;
  DRIVER_REAL(glStencilOpSeparate)(face, sfail, dpfail, dppass);
}
// Null pixels reserve the image without filling it, provided no unpack buffer is bound. Of the
// nine arguments, level, internalformat, width, height and border are all plain int underneath, so
// the compiler would not notice if two of them changed places.
void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels) {
  DriverScope driverScope;
  DRIVER_REAL(glTexImage2D)(target, level, internalformat, width, height, border, format, type, pixels);
}
void GL_APIENTRY glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
  DriverScope driverScope;
  DRIVER_REAL(glTexParameterf)(target, pname, param);
}
void GL_APIENTRY glTexParameterfv(GLenum target, GLenum pname, const GLfloat *params) {
  DriverScope driverScope;
  DRIVER_REAL(glTexParameterfv)(target, pname, params);
}
void GL_APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
  DriverScope driverScope;
  DRIVER_REAL(glTexParameteri)(target, pname, param);
}
void GL_APIENTRY glTexParameteriv(GLenum target, GLenum pname, const GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glTexParameteriv)(target, pname, params);
}
void GL_APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels) {
  DriverScope driverScope;
  DRIVER_REAL(glTexSubImage2D)(target, level, xoffset, yoffset, width, height, format, type, pixels);
}
// Uniform setters tend to be the most frequent and the cheapest calls, so the wrapper's own cost
// weighs more here than elsewhere. A frame that sets 1000 uniforms through this function raises
// and lowers the depth 1000 times, but looks the symbol up at most once.
void GL_APIENTRY glUniform1f(GLint location, GLfloat v0) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform1f)(location, v0);
}
// The float array setters for one to four components have the same function type, so they share
// one instance of Real and its library handle. Their function pointers stay separate, because each
// use of DRIVER_REAL has its own static. The count is the number of array elements and not of
// floats, and it is forwarded without scaling.
void GL_APIENTRY glUniform1fv(GLint location, GLsizei count, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform1fv)(location, count, value);
}
void GL_APIENTRY glUniform1i(GLint location, GLint v0) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform1i)(location, v0);
}
void GL_APIENTRY glUniform1iv(GLint location, GLsizei count, const GLint *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform1iv)(location, count, value);
}
void GL_APIENTRY glUniform2f(GLint location, GLfloat v0, GLfloat v1) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform2f)(location, v0, v1);
}
void GL_APIENTRY glUniform2fv(GLint location, GLsizei count, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform2fv)(location, count, value);
}
void GL_APIENTRY glUniform2i(GLint location, GLint v0, GLint v1) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform2i)(location, v0, v1);
}
void GL_APIENTRY glUniform2iv(GLint location, GLsizei count, const GLint *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform2iv)(location, count, value);
}
void GL_APIENTRY glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform3f)(location, v0, v1, v2);
}
void GL_APIENTRY glUniform3fv(GLint location, GLsizei count, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform3fv)(location, count, value);
}
void GL_APIENTRY glUniform3i(GLint location, GLint v0, GLint v1, GLint v2) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform3i)(location, v0, v1, v2);
}
void GL_APIENTRY glUniform3iv(GLint location, GLsizei count, const GLint *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform3iv)(location, count, value);
}
void GL_APIENTRY glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform4f)(location, v0, v1, v2, v3);
}
void GL_APIENTRY glUniform4fv(GLint location, GLsizei count, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform4fv)(location, count, value);
}
void GL_APIENTRY glUniform4i(GLint location, GLint v0, GLint v1, GLint v2, GLint v3) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform4i)(location, v0, v1, v2, v3);
}
void GL_APIENTRY glUniform4iv(GLint location, GLsizei count, const GLint *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform4iv)(location, count, value);
}
// The three square matrix setters differ only in name, not in type. A wrong name inside
// DRIVER_REAL would compile and read 9 or 16 floats per matrix where the caller supplied 4, so the
// name must be the same as the one being defined.
void GL_APIENTRY glUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniformMatrix2fv)(location, count, transpose, value);
}
void GL_APIENTRY glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniformMatrix3fv)(location, count, transpose, value);
}
void GL_APIENTRY glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniformMatrix4fv)(location, count, transpose, value);
}
void GL_APIENTRY glUseProgram(GLuint program) {
  DriverScope driverScope;
  DRIVER_REAL(glUseProgram)(program);
}
void GL_APIENTRY glValidateProgram(GLuint program) {
  DriverScope driverScope;
  DRIVER_REAL(glValidateProgram)(program);
}
void GL_APIENTRY glVertexAttrib1f(GLuint index, GLfloat x) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttrib1f)(index, x);
}
void GL_APIENTRY glVertexAttrib1fv(GLuint index, const GLfloat *v) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttrib1fv)(index, v);
}
void GL_APIENTRY glVertexAttrib2f(GLuint index, GLfloat x, GLfloat y) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttrib2f)(index, x, y);
}
void GL_APIENTRY glVertexAttrib2fv(GLuint index, const GLfloat *v) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttrib2fv)(index, v);
}
void GL_APIENTRY glVertexAttrib3f(GLuint index, GLfloat x, GLfloat y, GLfloat z) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttrib3f)(index, x, y, z);
}
void GL_APIENTRY glVertexAttrib3fv(GLuint index, const GLfloat *v) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttrib3fv)(index, v);
}
void GL_APIENTRY glVertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttrib4f)(index, x, y, z, w);
}
void GL_APIENTRY glVertexAttrib4fv(GLuint index, const GLfloat *v) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttrib4fv)(index, v);
}
// The pointer is a byte offset while a vertex buffer is bound. A layout with three position floats
// followed by a normal would pass 12 for the normal (3 * 4 bytes), a number that must not be
// treated as an address here.
void GL_APIENTRY glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttribPointer)(index, size, type, normalized, stride, pointer);
}
void GL_APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  DriverScope driverScope;
  DRIVER_REAL(glViewport)(x, y, width, height);
}
// The ES 3.0 functions start here. They are looked up the same way as the older ones, and the
// fallback library carries a 2 in its name but is the usual home of the 3.x functions too. On a
// system whose library offers only ES 2.0, a run gets as far as its first call of one of these and
// then stops with the message from Real.
void GL_APIENTRY glReadBuffer(GLenum src) {
  DriverScope driverScope;
  DRIVER_REAL(glReadBuffer)(src);
}
void GL_APIENTRY glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void *indices) {
  DriverScope driverScope;
  DRIVER_REAL(glDrawRangeElements)(mode, start, end, count, type, indices);
}
// The depth argument sits between height and border, which is the only difference in order from
// the 2D form. A wrapper copied from the 2D one without it would not compile, because the argument
// count would no longer fit the pointer's type.
void GL_APIENTRY glTexImage3D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type, const void *pixels) {
  DriverScope driverScope;
  DRIVER_REAL(glTexImage3D)(target, level, internalformat, width, height, depth, border, format, type, pixels);
}
void GL_APIENTRY glTexSubImage3D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const void *pixels) {
  DriverScope driverScope;
  DRIVER_REAL(glTexSubImage3D)(target, level, xoffset, yoffset, zoffset, width, height, depth, format, type, pixels);
}
void GL_APIENTRY glCopyTexSubImage3D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLint x, GLint y, GLsizei width, GLsizei height) {
  DriverScope driverScope;
  DRIVER_REAL(glCopyTexSubImage3D)(target, level, xoffset, yoffset, zoffset, x, y, width, height);
}
void GL_APIENTRY glCompressedTexImage3D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLsizei imageSize, const void *data) {
  DriverScope driverScope;
  DRIVER_REAL(glCompressedTexImage3D)(target, level, internalformat, width, height, depth, border, imageSize, data);
}
void GL_APIENTRY glCompressedTexSubImage3D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize, const void *data) {
  DriverScope driverScope;
  DRIVER_REAL(glCompressedTexSubImage3D)(target, level, xoffset, yoffset, zoffset, width, height, depth, format, imageSize, data);
}
void GL_APIENTRY glGenQueries(GLsizei n, GLuint *ids) {
  DriverScope driverScope;
  DRIVER_REAL(glGenQueries)(n, ids);
}
void GL_APIENTRY glDeleteQueries(GLsizei n, const GLuint *ids) {
  DriverScope driverScope;
  DRIVER_REAL(glDeleteQueries)(n, ids);
}
GLboolean GL_APIENTRY glIsQuery(GLuint id) {
  DriverScope driverScope;
  return DRIVER_REAL(glIsQuery)(id);
}
void GL_APIENTRY glBeginQuery(GLenum target, GLuint id) {
  DriverScope driverScope;
  DRIVER_REAL(glBeginQuery)(target, id);
}
void GL_APIENTRY glEndQuery(GLenum target) {
  DriverScope driverScope;
  DRIVER_REAL(glEndQuery)(target);
}
void GL_APIENTRY glGetQueryiv(GLenum target, GLenum pname, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetQueryiv)(target, pname, params);
}
// A game may ask several times until a query result is ready. Each attempt opens and closes its
// own scope, so what the game does between two attempts is still counted as its own.
void GL_APIENTRY glGetQueryObjectuiv(GLuint id, GLenum pname, GLuint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetQueryObjectuiv)(id, pname, params);
}
// The result matters: GL returns false when the buffer's contents were lost while it was mapped,
// and the game then has to fill it again. It must therefore reach the caller and not be dropped as
// in the void wrappers.
GLboolean GL_APIENTRY glUnmapBuffer(GLenum target) {
  DriverScope driverScope;
  return DRIVER_REAL(glUnmapBuffer)(target);
}
void GL_APIENTRY glGetBufferPointerv(GLenum target, GLenum pname, void **params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetBufferPointerv)(target, pname, params);
}
void GL_APIENTRY glDrawBuffers(GLsizei n, const GLenum *bufs) {
  DriverScope driverScope;
  DRIVER_REAL(glDrawBuffers)(n, bufs);
}
void GL_APIENTRY glUniformMatrix2x3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniformMatrix2x3fv)(location, count, transpose, value);
}
void GL_APIENTRY glUniformMatrix3x2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniformMatrix3x2fv)(location, count, transpose, value);
}
void GL_APIENTRY glUniformMatrix2x4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniformMatrix2x4fv)(location, count, transpose, value);
}
void GL_APIENTRY glUniformMatrix4x2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniformMatrix4x2fv)(location, count, transpose, value);
}
void GL_APIENTRY glUniformMatrix3x4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniformMatrix3x4fv)(location, count, transpose, value);
}
void GL_APIENTRY glUniformMatrix4x3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniformMatrix4x3fv)(location, count, transpose, value);
}
// Eight of the ten arguments are integers of the same type: the two corners of the source, then
// the two corners of the destination. Each corner is x followed by y. Exchanging source and
// destination would still compile, so the forwarding line has to repeat the parameter list
// exactly.
void GL_APIENTRY glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter) {
  DriverScope driverScope;
  DRIVER_REAL(glBlitFramebuffer)(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}
void GL_APIENTRY glRenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height) {
  DriverScope driverScope;
  DRIVER_REAL(glRenderbufferStorageMultisample)(target, samples, internalformat, width, height);
}
void GL_APIENTRY glFramebufferTextureLayer(GLenum target, GLenum attachment, GLuint texture, GLint level, GLint layer) {
  DriverScope driverScope;
  DRIVER_REAL(glFramebufferTextureLayer)(target, attachment, texture, level, layer);
}
// The mark ends when the pointer is returned, not when the buffer is unmapped. If the game
// allocates while it fills the mapped range, that counts as the game's, which is right since it is
// the game's own code running. A null result means the mapping failed and is passed on for the
// caller to handle.
void * GL_APIENTRY glMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access) {
  DriverScope driverScope;
  return DRIVER_REAL(glMapBufferRange)(target, offset, length, access);
}
void GL_APIENTRY glFlushMappedBufferRange(GLenum target, GLintptr offset, GLsizeiptr length) {
  DriverScope driverScope;
  DRIVER_REAL(glFlushMappedBufferRange)(target, offset, length);
}
void GL_APIENTRY glBindVertexArray(GLuint array) {
  DriverScope driverScope;
  DRIVER_REAL(glBindVertexArray)(array);
}
void GL_APIENTRY glDeleteVertexArrays(GLsizei n, const GLuint *arrays) {
  DriverScope driverScope;
  DRIVER_REAL(glDeleteVertexArrays)(n, arrays);
}
void GL_APIENTRY glGenVertexArrays(GLsizei n, GLuint *arrays) {
  DriverScope driverScope;
  DRIVER_REAL(glGenVertexArrays)(n, arrays);
}
GLboolean GL_APIENTRY glIsVertexArray(GLuint array) {
  DriverScope driverScope;
  return DRIVER_REAL(glIsVertexArray)(array);
}
void GL_APIENTRY glGetIntegeri_v(GLenum target, GLuint index, GLint *data) {
  DriverScope driverScope;
  DRIVER_REAL(glGetIntegeri_v)(target, index, data);
}
void GL_APIENTRY glBeginTransformFeedback(GLenum primitiveMode) {
  DriverScope driverScope;
  DRIVER_REAL(glBeginTransformFeedback)(primitiveMode);
}
void GL_APIENTRY glEndTransformFeedback() {
  DriverScope driverScope;
  DRIVER_REAL(glEndTransformFeedback)();
}
void GL_APIENTRY glBindBufferRange(GLenum target, GLuint index, GLuint buffer, GLintptr offset, GLsizeiptr size) {
  DriverScope driverScope;
  DRIVER_REAL(glBindBufferRange)(target, index, buffer, offset, size);
}
void GL_APIENTRY glBindBufferBase(GLenum target, GLuint index, GLuint buffer) {
  DriverScope driverScope;
  DRIVER_REAL(glBindBufferBase)(target, index, buffer);
}
// The names are an array of pointers to text, with the same two const words as the shader source
// call. They take effect at the next link of the program, so memory the driver needs for them may
// be allocated in glLinkProgram and not here.
void GL_APIENTRY glTransformFeedbackVaryings(GLuint program, GLsizei count, const GLchar *const*varyings, GLenum bufferMode) {
  DriverScope driverScope;
  DRIVER_REAL(glTransformFeedbackVaryings)(program, count, varyings, bufferMode);
}
void GL_APIENTRY glGetTransformFeedbackVarying(GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLsizei *size, GLenum *type, GLchar *name) {
  DriverScope driverScope;
  DRIVER_REAL(glGetTransformFeedbackVarying)(program, index, bufSize, length, size, type, name);
}
void GL_APIENTRY glVertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride, const void *pointer) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttribIPointer)(index, size, type, stride, pointer);
}
void GL_APIENTRY glGetVertexAttribIiv(GLuint index, GLenum pname, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetVertexAttribIiv)(index, pname, params);
}
void GL_APIENTRY glGetVertexAttribIuiv(GLuint index, GLenum pname, GLuint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetVertexAttribIuiv)(index, pname, params);
}
void GL_APIENTRY glVertexAttribI4i(GLuint index, GLint x, GLint y, GLint z, GLint w) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttribI4i)(index, x, y, z, w);
}
void GL_APIENTRY glVertexAttribI4ui(GLuint index, GLuint x, GLuint y, GLuint z, GLuint w) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttribI4ui)(index, x, y, z, w);
}
void GL_APIENTRY glVertexAttribI4iv(GLuint index, const GLint *v) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttribI4iv)(index, v);
}
void GL_APIENTRY glVertexAttribI4uiv(GLuint index, const GLuint *v) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttribI4uiv)(index, v);
}
void GL_APIENTRY glGetUniformuiv(GLuint program, GLint location, GLuint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetUniformuiv)(program, location, params);
}
GLint GL_APIENTRY glGetFragDataLocation(GLuint program, const GLchar *name) {
  DriverScope driverScope;
  return DRIVER_REAL(glGetFragDataLocation)(program, name);
}
// C linkage has no overloading, so the unsigned setters need names of their own and cannot share a
// wrapper with the signed ones. This is also what lets DRIVER_REAL take a function's address
// without a cast: each name stands for exactly one function.
void GL_APIENTRY glUniform1ui(GLint location, GLuint v0) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform1ui)(location, v0);
}
void GL_APIENTRY glUniform2ui(GLint location, GLuint v0, GLuint v1) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform2ui)(location, v0, v1);
}
void GL_APIENTRY glUniform3ui(GLint location, GLuint v0, GLuint v1, GLuint v2) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform3ui)(location, v0, v1, v2);
}
void GL_APIENTRY glUniform4ui(GLint location, GLuint v0, GLuint v1, GLuint v2, GLuint v3) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform4ui)(location, v0, v1, v2, v3);
}
void GL_APIENTRY glUniform1uiv(GLint location, GLsizei count, const GLuint *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform1uiv)(location, count, value);
}
void GL_APIENTRY glUniform2uiv(GLint location, GLsizei count, const GLuint *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform2uiv)(location, count, value);
}
void GL_APIENTRY glUniform3uiv(GLint location, GLsizei count, const GLuint *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform3uiv)(location, count, value);
}
void GL_APIENTRY glUniform4uiv(GLint location, GLsizei count, const GLuint *value) {
  DriverScope driverScope;
  DRIVER_REAL(glUniform4uiv)(location, count, value);
}
void GL_APIENTRY glClearBufferiv(GLenum buffer, GLint drawbuffer, const GLint *value) {
  DriverScope driverScope;
  DRIVER_REAL(glClearBufferiv)(buffer, drawbuffer, value);
}
void GL_APIENTRY glClearBufferuiv(GLenum buffer, GLint drawbuffer, const GLuint *value) {
  DriverScope driverScope;
  DRIVER_REAL(glClearBufferuiv)(buffer, drawbuffer, value);
}
void GL_APIENTRY glClearBufferfv(GLenum buffer, GLint drawbuffer, const GLfloat *value) {
  DriverScope driverScope;
  DRIVER_REAL(glClearBufferfv)(buffer, drawbuffer, value);
}
// Unlike the three clears above, this one takes depth and stencil by value, a float followed by an
// integer. Both convert to each other silently, so swapped arguments would compile and cut off the
// fraction: a depth of 0.5 would arrive as a stencil value of 0.
void GL_APIENTRY glClearBufferfi(GLenum buffer, GLint drawbuffer, GLfloat depth, GLint stencil) {
  DriverScope driverScope;
  DRIVER_REAL(glClearBufferfi)(buffer, drawbuffer, depth, stencil);
}
const GLubyte * GL_APIENTRY glGetStringi(GLenum name, GLuint index) {
  DriverScope driverScope;
  return DRIVER_REAL(glGetStringi)(name, index);
}
void GL_APIENTRY glCopyBufferSubData(GLenum readTarget, GLenum writeTarget, GLintptr readOffset, GLintptr writeOffset, GLsizeiptr size) {
  DriverScope driverScope;
  DRIVER_REAL(glCopyBufferSubData)(readTarget, writeTarget, readOffset, writeOffset, size);
}
void GL_APIENTRY glGetUniformIndices(GLuint program, GLsizei uniformCount, const GLchar *const*uniformNames, GLuint *uniformIndices) {
  DriverScope driverScope;
  DRIVER_REAL(glGetUniformIndices)(program, uniformCount, uniformNames, uniformIndices);
}
void GL_APIENTRY glGetActiveUniformsiv(GLuint program, GLsizei uniformCount, const GLuint *uniformIndices, GLenum pname, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetActiveUniformsiv)(program, uniformCount, uniformIndices, pname, params);
}
GLuint GL_APIENTRY glGetUniformBlockIndex(GLuint program, const GLchar *uniformBlockName) {
  DriverScope driverScope;
  return DRIVER_REAL(glGetUniformBlockIndex)(program, uniformBlockName);
}
void GL_APIENTRY glGetActiveUniformBlockiv(GLuint program, GLuint uniformBlockIndex, GLenum pname, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetActiveUniformBlockiv)(program, uniformBlockIndex, pname, params);
}
void GL_APIENTRY glGetActiveUniformBlockName(GLuint program, GLuint uniformBlockIndex, GLsizei bufSize, GLsizei *length, GLchar *uniformBlockName) {
  DriverScope driverScope;
  DRIVER_REAL(glGetActiveUniformBlockName)(program, uniformBlockIndex, bufSize, length, uniformBlockName);
}
void GL_APIENTRY glUniformBlockBinding(GLuint program, GLuint uniformBlockIndex, GLuint uniformBlockBinding) {
  DriverScope driverScope;
  DRIVER_REAL(glUniformBlockBinding)(program, uniformBlockIndex, uniformBlockBinding);
}
void GL_APIENTRY glDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instancecount) {
  DriverScope driverScope;
  DRIVER_REAL(glDrawArraysInstanced)(mode, first, count, instancecount);
}
void GL_APIENTRY glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void *indices, GLsizei instancecount) {
  DriverScope driverScope;
  DRIVER_REAL(glDrawElementsInstanced)(mode, count, type, indices, instancecount);
}
// The sync object is an opaque handle that the driver creates, so its memory is counted as the
// driver's. The caller has to give it back through glDeleteSync; a game that makes one fence per
// frame will see any allocation for it under kDriver on every frame.
GLsync GL_APIENTRY glFenceSync(GLenum condition, GLbitfield flags) {
  DriverScope driverScope;
  return DRIVER_REAL(glFenceSync)(condition, flags);
}
GLboolean GL_APIENTRY glIsSync(GLsync sync) {
  DriverScope driverScope;
  return DRIVER_REAL(glIsSync)(sync);
}
void GL_APIENTRY glDeleteSync(GLsync sync) {
  DriverScope driverScope;
  DRIVER_REAL(glDeleteSync)(sync);
}
// The call may block until the fence is reached or the timeout, in nanoseconds, runs out; 1000000
// is one millisecond. The timeout stays a 64-bit value all the way, since 32 bits would overflow
// after about 4.3 seconds. The returned code says which case ended the wait, so it must be passed
// on.
GLenum GL_APIENTRY glClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout) {
  DriverScope driverScope;
  return DRIVER_REAL(glClientWaitSync)(sync, flags, timeout);
}
void GL_APIENTRY glWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout) {
  DriverScope driverScope;
  DRIVER_REAL(glWaitSync)(sync, flags, timeout);
}
void GL_APIENTRY glGetInteger64v(GLenum pname, GLint64 *data) {
  DriverScope driverScope;
  DRIVER_REAL(glGetInteger64v)(pname, data);
}
void GL_APIENTRY glGetSynciv(GLsync sync, GLenum pname, GLsizei count, GLsizei *length, GLint *values) {
  DriverScope driverScope;
  DRIVER_REAL(glGetSynciv)(sync, pname, count, length, values);
}
void GL_APIENTRY glGetInteger64i_v(GLenum target, GLuint index, GLint64 *data) {
  DriverScope driverScope;
  DRIVER_REAL(glGetInteger64i_v)(target, index, data);
}
void GL_APIENTRY glGetBufferParameteri64v(GLenum target, GLenum pname, GLint64 *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetBufferParameteri64v)(target, pname, params);
}
void GL_APIENTRY glGenSamplers(GLsizei count, GLuint *samplers) {
  DriverScope driverScope;
  DRIVER_REAL(glGenSamplers)(count, samplers);
}
void GL_APIENTRY glDeleteSamplers(GLsizei count, const GLuint *samplers) {
  DriverScope driverScope;
  DRIVER_REAL(glDeleteSamplers)(count, samplers);
}
GLboolean GL_APIENTRY glIsSampler(GLuint sampler) {
  DriverScope driverScope;
  return DRIVER_REAL(glIsSampler)(sampler);
}
void GL_APIENTRY glBindSampler(GLuint unit, GLuint sampler) {
  DriverScope driverScope;
  DRIVER_REAL(glBindSampler)(unit, sampler);
}
void GL_APIENTRY glSamplerParameteri(GLuint sampler, GLenum pname, GLint param) {
  DriverScope driverScope;
  DRIVER_REAL(glSamplerParameteri)(sampler, pname, param);
}
void GL_APIENTRY glSamplerParameteriv(GLuint sampler, GLenum pname, const GLint *param) {
  DriverScope driverScope;
  DRIVER_REAL(glSamplerParameteriv)(sampler, pname, param);
}
void GL_APIENTRY glSamplerParameterf(GLuint sampler, GLenum pname, GLfloat param) {
  DriverScope driverScope;
  DRIVER_REAL(glSamplerParameterf)(sampler, pname, param);
}
void GL_APIENTRY glSamplerParameterfv(GLuint sampler, GLenum pname, const GLfloat *param) {
  DriverScope driverScope;
  DRIVER_REAL(glSamplerParameterfv)(sampler, pname, param);
}
void GL_APIENTRY glGetSamplerParameteriv(GLuint sampler, GLenum pname, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetSamplerParameteriv)(sampler, pname, params);
}
void GL_APIENTRY glGetSamplerParameterfv(GLuint sampler, GLenum pname, GLfloat *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetSamplerParameterfv)(sampler, pname, params);
}
void GL_APIENTRY glVertexAttribDivisor(GLuint index, GLuint divisor) {
  DriverScope driverScope;
  DRIVER_REAL(glVertexAttribDivisor)(index, divisor);
}
void GL_APIENTRY glBindTransformFeedback(GLenum target, GLuint id) {
  DriverScope driverScope;
  DRIVER_REAL(glBindTransformFeedback)(target, id);
}
void GL_APIENTRY glDeleteTransformFeedbacks(GLsizei n, const GLuint *ids) {
  DriverScope driverScope;
  DRIVER_REAL(glDeleteTransformFeedbacks)(n, ids);
}
void GL_APIENTRY glGenTransformFeedbacks(GLsizei n, GLuint *ids) {
  DriverScope driverScope;
  DRIVER_REAL(glGenTransformFeedbacks)(n, ids);
}
GLboolean GL_APIENTRY glIsTransformFeedback(GLuint id) {
  DriverScope driverScope;
  return DRIVER_REAL(glIsTransformFeedback)(id);
}
void GL_APIENTRY glPauseTransformFeedback() {
  DriverScope driverScope;
  DRIVER_REAL(glPauseTransformFeedback)();
}
void GL_APIENTRY glResumeTransformFeedback() {
  DriverScope driverScope;
  DRIVER_REAL(glResumeTransformFeedback)();
}
// The length and the format are outputs, while glProgramBinary below takes them as inputs and in
// another order: there the format comes first and the length last. The buffer for the binary
// belongs to the caller and counts as the game's if it came from the heap.
void GL_APIENTRY glGetProgramBinary(GLuint program, GLsizei bufSize, GLsizei *length, GLenum *binaryFormat, void *binary) {
  DriverScope driverScope;
  DRIVER_REAL(glGetProgramBinary)(program, bufSize, length, binaryFormat, binary);
}
void GL_APIENTRY glProgramBinary(GLuint program, GLenum binaryFormat, const void *binary, GLsizei length) {
  DriverScope driverScope;
  DRIVER_REAL(glProgramBinary)(program, binaryFormat, binary, length);
}
void GL_APIENTRY glProgramParameteri(GLuint program, GLenum pname, GLint value) {
  DriverScope driverScope;
  DRIVER_REAL(glProgramParameteri)(program, pname, value);
}
void GL_APIENTRY glInvalidateFramebuffer(GLenum target, GLsizei numAttachments, const GLenum *attachments) {
  DriverScope driverScope;
  DRIVER_REAL(glInvalidateFramebuffer)(target, numAttachments, attachments);
}
void GL_APIENTRY glInvalidateSubFramebuffer(GLenum target, GLsizei numAttachments, const GLenum *attachments, GLint x, GLint y, GLsizei width, GLsizei height) {
  DriverScope driverScope;
  DRIVER_REAL(glInvalidateSubFramebuffer)(target, numAttachments, attachments, x, y, width, height);
}
// All levels are reserved in this one call, so the driver's allocations for a texture gather here,
// where repeated glTexImage2D calls would spread them over the levels. The second argument is the
// number of levels and not the index of one.
void GL_APIENTRY glTexStorage2D(GLenum target, GLsizei levels, GLenum internalformat, GLsizei width, GLsizei height) {
  DriverScope driverScope;
  DRIVER_REAL(glTexStorage2D)(target, levels, internalformat, width, height);
}
void GL_APIENTRY glTexStorage3D(GLenum target, GLsizei levels, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth) {
  DriverScope driverScope;
  DRIVER_REAL(glTexStorage3D)(target, levels, internalformat, width, height, depth);
}
void GL_APIENTRY glGetInternalformativ(GLenum target, GLenum internalformat, GLenum pname, GLsizei count, GLint *params) {
  DriverScope driverScope;
  DRIVER_REAL(glGetInternalformativ)(target, internalformat, pname, count, params);
}

// The SDL wrappers use the same scope, so SDL's own allocations inside these calls count as the
// driver's along with those of the GL library. Creating a context may load the driver and start
// its worker threads; what those threads allocate is counted as another thread's. Only the five
// SDL functions defined here are marked: allocations in SDL_PollEvent on the main thread, for
// example, count as the game's.
SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
  DriverScope driverScope;
  return DRIVER_REAL(SDL_GL_CreateContext)(window);
}
// SDL reports failure by a negative result, which the caller still needs to see. A null context is
// a valid argument that releases the current one, so neither pointer is tested here.
int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
  DriverScope driverScope;
  return DRIVER_REAL(SDL_GL_MakeCurrent)(window, context);
}
// Drivers commonly finish a frame's queued work here, so driver allocations caused by earlier
// draws can appear in this call. It may also wait for the display, which adds to a frame's
// measured time without adding to the counts.
void SDL_GL_SwapWindow(SDL_Window* window) {
  DriverScope driverScope;
  DRIVER_REAL(SDL_GL_SwapWindow)(window);
}
// Tearing down a context mostly releases memory, which shows in Frees() with no source attached.
// Any allocation the driver makes while cleaning up still counts as its own, because the scope
// covers the whole call.
void SDL_GL_DeleteContext(SDL_GLContext context) {
  DriverScope driverScope;
  DRIVER_REAL(SDL_GL_DeleteContext)(context);
}
// Zero turns off waiting for the display, 1 waits for each refresh, and -1 asks for adaptive
// waiting, which not every system supports. The result tells the caller whether the request was
// accepted, so a program that tries -1 first can fall back to 1.
int SDL_GL_SetSwapInterval(int interval) {
  DriverScope driverScope;
  return DRIVER_REAL(SDL_GL_SetSwapInterval)(interval);
}
}  // extern "C"
#undef DRIVER_REAL
