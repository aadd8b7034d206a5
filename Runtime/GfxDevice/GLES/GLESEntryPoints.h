#pragma once
// GL functions looked up at run time (extensions and the 3.0 core), shared by
// both OpenGL ES back ends. Only the GLES layer includes this header.
#include <GLES3/gl3.h>

struct GLESEntryPoints
{
    void(GL_APIENTRY* pushGroupMarker)(GLsizei length, const GLchar* marker);
    void(GL_APIENTRY* popGroupMarker)();
    void(GL_APIENTRY* genQueries)(GLsizei n, GLuint* ids);
    void(GL_APIENTRY* deleteQueries)(GLsizei n, const GLuint* ids);
    void(GL_APIENTRY* beginQuery)(GLenum target, GLuint id);
    void(GL_APIENTRY* endQuery)(GLenum target);
    void(GL_APIENTRY* getQueryObjectuiv)(GLuint id, GLenum pname, GLuint* params);
    void(GL_APIENTRY* getProgramBinary)(GLuint program, GLsizei bufSize, GLsizei* length, GLenum* format,
                                        void* binary);
    void(GL_APIENTRY* programBinary)(GLuint program, GLenum format, const void* binary, GLsizei length);
    void(GL_APIENTRY* getActiveUniformBlockiv)(GLuint program, GLuint index, GLenum pname, GLint* params);
    void(GL_APIENTRY* getActiveUniformBlockName)(GLuint program, GLuint index, GLsizei bufSize,
                                                 GLsizei* length, GLchar* name);
    void(GL_APIENTRY* uniformBlockBinding)(GLuint program, GLuint index, GLuint binding);
    void(GL_APIENTRY* getActiveUniformsiv)(GLuint program, GLsizei count, const GLuint* indices, GLenum pname,
                                           GLint* params);
    void(GL_APIENTRY* bindBufferBase)(GLenum target, GLuint index, GLuint buffer);
    void*(GL_APIENTRY* mapBufferRange)(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access);
    GLboolean(GL_APIENTRY* unmapBuffer)(GLenum target);
    void(GL_APIENTRY* flushMappedBufferRange)(GLenum target, GLintptr offset, GLsizeiptr length);
    void(GL_APIENTRY* renderbufferStorageMultisample)(GLenum target, GLsizei samples, GLenum format,
                                                      GLsizei width, GLsizei height);
    void(GL_APIENTRY* alphaFuncQCOM)(GLenum func, GLclampf ref);
    void(GL_APIENTRY* debugMessageControl)(GLenum source, GLenum type, GLenum severity, GLsizei count,
                                           const GLuint* ids, GLboolean enabled);
    void(GL_APIENTRY* debugMessageCallback)(void* callback, const void* userParam);
    void(GL_APIENTRY* queryCounter)(GLuint id, GLenum target);
    void(GL_APIENTRY* getQueryObjectui64v)(GLuint id, GLenum pname, GLuint64* params);
    void(GL_APIENTRY* discardFramebuffer)(GLenum target, GLsizei count, const GLenum* attachments);
    void*(GL_APIENTRY* mapBuffer)(GLenum target, GLenum access);
    void(GL_APIENTRY* resolveMultisampleFramebuffer)();
    void(GL_APIENTRY* framebufferTexture2DMultisample)(GLenum target, GLenum attachment, GLenum textarget,
                                                       GLuint texture, GLint level, GLsizei samples);
    void(GL_APIENTRY* drawBuffers)(GLsizei n, const GLenum* bufs);
};

// The table of the device created last; every caller in the layer goes
// through it.
extern GLESEntryPoints* gGLES;

// A GL function of the running program, or through EGL (which also knows
// extension functions the GL library does not export); null when absent.
void* LookupGLFunction(const char* name);

// Fills the entries both back ends share (markers, QCOM alpha test, KHR
// debug, timer queries). The debug entries fall back to the core names only
// when both KHR names are missing.
void LoadCommonGLESEntryPoints(GLESEntryPoints& table);
