/*
 * Skins meshes by drawing their vertices as points and capturing the vertex program's outputs in
 * the destination buffer. UpdateSourceData interleaves vertices with their skin data,
 * UpdateSourceBones stores the pose and sets up program and vertex array, and SkinMesh queues the
 * record until FlushPendingSkinning issues the draws. A record needs its source data before its
 * first bones, because the vertex array captures the source buffer. Records of equal configuration
 * share a program through one global cache, and the queue of waiting records is global too.
 */
#include "Runtime/GfxDevice/GLES/TransformFeedbackSkinning.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstring>
#include <map>

namespace
{
const GfxCapabilitiesGLES& Caps()
{
    return gGLESCaps ? *gGLESCaps : gGraphicsCaps.gles;
}

// Staging storage shared by every record, grown only.
std::vector<float>& BufferStaging()
{
    static std::vector<float> staging;
    return staging;
}
std::vector<float>& TextureStaging()
{
    static std::vector<float> staging;
    return staging;
}

// The pointer holds until the next growth, and all records write to the same storage, so one
// record's Lock and Unlock must finish before another record's Lock.
float* GrowStaging(std::vector<float>& staging, int count)
{
    if (staging.size() < static_cast<size_t>(count))
        staging.resize(static_cast<size_t>(count));
    return staging.data();
}

// A bone takes three vec4 and ten vec4 stay free for other uses. With 1024 components: 1024 / 4 -
// 10 = 246, 246 / 3 = 82, and the strict comparison lets 81 bones pass, so 80 after rounding to a
// multiple of 8.
bool FitsUniformArray(int bones)
{
    return bones < (Caps().maxVertexUniformComponents / 4 - 10) / 3;
}
// 48 bytes are the three vec4 of one bone. A 16384 byte block holds 341 bones, so 336 is the
// largest multiple of 8 that fits.
bool FitsUniformBlock(int bones)
{
    return Caps().hasUniformBufferSkinning && Caps().maxUniformBlockSize / 48 >= bones;
}

void UseProgram(uint32_t program)
{
    if (gGLESState)
        UseProgramCached(*gGLESState, program);
    else
        glUseProgram(program);
}

// The same bits choose the program's inputs, its captured outputs and the byte offsets of source
// and destination. Position, normal and tangent together give 1 + 2 + 32 = 35.
enum
{
    kChannelPosition = 1 << 0,
    kChannelNormal = 1 << 1,
    kChannelTangent = 1 << 5,
};

// Indexes both kAttributeNames and Program::attributes, so a new entry needs its name at the same
// position.
enum
{
    kAttrVertex,
    kAttrNormal,
    kAttrTangent,
    kAttrBoneIndices,
    kAttrBoneWeights,
    kAttrCount
};
const char* const kAttributeNames[kAttrCount] = {"in_vertex", "in_normal", "in_tangent", "in_boneIndices",
                                                 "in_boneWeights"};

// OpenGL ES 3.0 does not link a program without a fragment shader. Nothing is rasterized while
// skinning, so its colour goes nowhere.
const char kFragmentText[] =
    "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = "
    "vec4(1.0, 1.0, 1.0, 1.0); }\n";

// Returns at most 511 characters of the log; a longer one is cut by GL.
std::string ReadLog(uint32_t object, bool program)
{
    char log[512] = {};
    GLsizei length = 0;
    if (program)
        glGetProgramInfoLog(object, sizeof(log), &length, log);
    else
        glGetShaderInfoLog(object, sizeof(log), &length, log);
    return std::string(log, length > 0 ? static_cast<size_t>(length) : 0);
}

// While this is null a flush skips the queued records and still empties the queue.
SkinOutputBufferSource gOutputSource = nullptr;
} // namespace

// One cache entry. A program of 0 marks a configuration that failed to link, and an attribute of
// -1 is one the linked program does not use. For a uniform block bonesLocation holds the block
// index, which the block's Bind ignores.
struct TransformFeedbackSkinningInfo::Program
{
    uint32_t program = 0;
    uint32_t vertexShader = 0;
    int bonesLocation = -1;
    int attributes[kAttrCount] = {-1, -1, -1, -1, -1};
};

namespace
{
// The cache owns its programs, while pending only borrows its records. The ordered map puts
// entries with the same program next to each other.
struct SkinningGlobals
{
    std::map<uint64_t, TransformFeedbackSkinningInfo::Program*> programs;
    uint32_t fragmentShader = 0;
    std::map<uint64_t, TransformFeedbackSkinningInfo*> pending;
};

SkinningGlobals& Globals()
{
    static SkinningGlobals globals;
    return globals;
}
} // namespace

// --- bone storage ----------------------------------------------------------

float* UniformTFMethod::Lock(int count)
{
    // The size must match exactly, not just suffice, since Bind derives the number of vec4 from
    // it: 16 bones are 192 floats, sent as 48 vec4.
    if (m_Data.size() != static_cast<size_t>(count))
        m_Data.resize(static_cast<size_t>(count));
    return m_Data.data();
}

// Writes to the program in use, so that program must be current before the call.
void UniformTFMethod::Bind(int location)
{
    glUniform4fv(location, static_cast<GLsizei>(m_Data.size() / 4), m_Data.data());
}

bool UniformTFMethod::CanHold(int bones) const
{
    return FitsUniformArray(bones);
}

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer)
        glDeleteBuffers(1, &m_Buffer);
}

float* UniformBufferTFMethod::Lock(int count)
{
    m_Size = 4 * count;
    if (!m_Buffer)
        glGenBuffers(1, &m_Buffer);
    // Marks a pose as waiting for its draw: Unlock and Bind do nothing without it, and AfterDraw
    // clears it. Bones therefore have to be supplied again before the next draw.
    m_Held = true;
    glBindBuffer(GL_UNIFORM_BUFFER, m_Buffer);
    // Respecifying orphans the storage a pending draw may still read.
    glBufferData(GL_UNIFORM_BUFFER, m_Size, nullptr, GL_STREAM_DRAW);
    if (Caps().useMapBufferRange)
    {
        void* mapped =
            glMapBufferRange(GL_UNIFORM_BUFFER, 0, m_Size, GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
        // A failed map falls through to the staging memory, and m_Mapped tells Unlock which of the
        // two ways the floats have to take.
        if (mapped)
        {
            m_Mapped = true;
            return static_cast<float*>(mapped);
        }
    }
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    m_Mapped = false;
    return GrowStaging(BufferStaging(), count);
}

void UniformBufferTFMethod::Unlock()
{
    if (!m_Held)
        return;
    glBindBuffer(GL_UNIFORM_BUFFER, m_Buffer);
    if (m_Mapped)
        glUnmapBuffer(GL_UNIFORM_BUFFER);
    else
        glBufferSubData(GL_UNIFORM_BUFFER, 0, m_Size, BufferStaging().data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    m_Mapped = false;
}

// Block binding 0 is the one EnsureSkinningProgram assigns to MtxBlock, so the location is not
// needed.
void UniformBufferTFMethod::Bind(int)
{
    if (m_Held)
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_Buffer);
}

void UniformBufferTFMethod::AfterDraw()
{
    m_Held = false;
}

bool UniformBufferTFMethod::CanHold(int bones) const
{
    return FitsUniformBlock(bones);
}

TextureTFMethod::TextureTFMethod() : TFMethod(kTexture)
{
    glGenTextures(3, m_Textures);
}

TextureTFMethod::~TextureTFMethod()
{
    glDeleteTextures(3, m_Textures);
}

float* TextureTFMethod::Lock(int count)
{
    // Twelve floats make one row of three RGBA texels: 192 floats for 16 bones give 16 rows.
    m_Height = count / 12;
    return GrowStaging(TextureStaging(), count);
}

void TextureTFMethod::Unlock()
{
    glBindTexture(GL_TEXTURE_2D, m_Textures[m_Index]);
    if (m_AllocatedRows[m_Index] < m_Height)
    {
        // GL_RGBA32F cannot be filtered linearly in OpenGL ES 3.0, and the default minification
        // filter expects mip levels. Without nearest filtering the texture would be incomplete and
        // the bones would not be read.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 3, m_Height, 0, GL_RGBA, GL_FLOAT,
                     TextureStaging().data());
        m_AllocatedRows[m_Index] = m_Height;
    }
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, m_Height, GL_RGBA, GL_FLOAT, TextureStaging().data());
}

// Unit 0 matches the sampler value that EnsureSkinningProgram sets once per program.
void TextureTFMethod::Bind(int)
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_Textures[m_Index]);
}

// Moving on only after a draw lets the next Unlock write a texture that draw does not read.
// Several Unlocks without a draw in between reuse the same one.
void TextureTFMethod::AfterDraw()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    m_Index = (m_Index + 1) % 3;
}

bool TextureTFMethod::CanHold(int bones) const
{
    return gGraphicsCaps.maxTextureSize >= bones;
}

TFMethod* CreateTFMethod(int bones)
{
    if (FitsUniformArray(bones))
        return new UniformTFMethod;
    if (FitsUniformBlock(bones))
        return new UniformBufferTFMethod;
    return new TextureTFMethod;
}

// --- the skinning record ---------------------------------------------------

TransformFeedbackSkinningInfo::~TransformFeedbackSkinningInfo()
{
    // Searched by record rather than by key, because the key holds the program at queuing time and
    // the record may have changed programs since. One record can even sit under two keys. An entry
    // left behind would make the next flush use a deleted record.
    for (auto it = Globals().pending.begin(); it != Globals().pending.end();)
        it = it->second == this ? Globals().pending.erase(it) : std::next(it);
    if (m_SourceBuffer)
        glDeleteBuffers(1, &m_SourceBuffer);
    if (m_VertexArray)
        glDeleteVertexArrays(1, &m_VertexArray);
    if (m_TransformFeedback)
        glDeleteTransformFeedbacks(1, &m_TransformFeedback);
    delete m_Method;
}

// Skin data is one index for a single bone, two weights and two indices for two, and four of each
// for four. A 40 byte vertex with four bones takes 10 + 8 = 18 floats, or 72 bytes.
int TransformFeedbackSkinningInfo::GetFloatsPerVertex() const
{
    const int skin = m_BonesPerVertex == 1 ? 1 : (m_BonesPerVertex == 2 ? 4 : 8);
    return m_Stride / 4 + skin;
}

// Must agree with the varyings captured in EnsureSkinningProgram: position and normal give 24
// bytes, a tangent adds 16 for 40.
int TransformFeedbackSkinningInfo::GetOutputStride() const
{
    return ((m_ChannelMap & kChannelPosition) ? 12 : 0) + ((m_ChannelMap & kChannelNormal) ? 12 : 0) +
           ((m_ChannelMap & kChannelTangent) ? 16 : 0);
}

void TransformFeedbackSkinningInfo::UpdateSourceData(const void* vertices, const void* skin, bool dirty)
{
    if (m_VertexCount <= 0 || m_Stride < 0)
        return;
    bool changed = false;
    if (!m_SourceBuffer)
    {
        glGenBuffers(1, &m_SourceBuffer);
        changed = true;
    }
    const int floatsPerVertex = GetFloatsPerVertex();
    const int needed = floatsPerVertex * m_VertexCount * 4;
    // The capacity only grows, and growing keeps the buffer name, so an existing vertex array
    // stays valid. New storage has no contents, which is why it counts as a change even when the
    // caller reports nothing dirty. For 1000 vertices of 18 floats, 72000 bytes are needed.
    if (m_SourceCapacity < needed)
    {
        glBindBuffer(GL_UNIFORM_BUFFER, m_SourceBuffer);
        glBufferData(GL_UNIFORM_BUFFER, needed, nullptr, GL_STATIC_DRAW);
        m_SourceCapacity = needed;
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
        changed = true;
    }
    if (!changed && !dirty)
        return;
    if (!vertices || !skin)
        return;

    // The vertex part is copied as it is and the skin part follows it. Skin indices are integers,
    // and memcpy carries their bits through the float array without conversion.
    const int vertexFloats = m_Stride / 4;
    const int skinFloats = floatsPerVertex - vertexFloats;
    std::vector<float> interleaved(static_cast<size_t>(floatsPerVertex) * static_cast<size_t>(m_VertexCount));
    const uint8_t* in = static_cast<const uint8_t*>(vertices);
    const uint8_t* skinIn = static_cast<const uint8_t*>(skin);
    float* out = interleaved.data();
    for (int v = 0; v < m_VertexCount; ++v)
    {
        memcpy(out, in + static_cast<size_t>(v) * static_cast<size_t>(m_Stride),
               static_cast<size_t>(vertexFloats) * 4);
        memcpy(out + vertexFloats, skinIn + static_cast<size_t>(v) * static_cast<size_t>(skinFloats) * 4,
               static_cast<size_t>(skinFloats) * 4);
        out += floatsPerVertex;
    }
    glBindBuffer(GL_UNIFORM_BUFFER, m_SourceBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(interleaved.size() * 4),
                    interleaved.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// Stores the pose and makes the record ready to draw. Channel map, stride and bones per vertex
// must be set before the first call: once a vertex array exists, they are read for the setup again
// only after the rounded bone count changes.
void TransformFeedbackSkinningInfo::UpdateSourceBones(int count, const Matrix4x4f* bones)
{
    if (count < 0)
        count = 0;
    // The bone count is part of the program text, so rounding up lets similar skeletons share a
    // program: 13 and 16 bones both give 16.
    const int rounded = (count + 7) & ~7;
    if (rounded != m_BoneCount && m_Method)
    {
        // The storage is replaced only when it cannot hold the new count. The vertex array and
        // program go in either case, since the program is built for one count and the missing
        // vertex array is what makes EnsureSkinningProgram run.
        if (!m_Method->CanHold(rounded))
        {
            delete m_Method;
            m_Method = nullptr;
        }
        if (m_VertexArray)
            glDeleteVertexArrays(1, &m_VertexArray);
        m_VertexArray = 0;
        m_Program = nullptr;
    }
    m_BoneCount = rounded;
    if (!m_Method)
        m_Method = CreateTFMethod(rounded);

    float* storage = m_Method->Lock(12 * rounded);
    // Bones added by the rounding are not written, so vertex indices must stay below count.
    const int written = count < rounded ? count : rounded;
    for (int i = 0; i < written && bones; ++i)
    {
        // Source matrices are column-major and the storage takes rows, so this transposes and
        // drops the fourth row. The translation in m[12], m[13] and m[14] lands in floats 3, 7 and
        // 11 of the bone.
        const float* m = bones[i].m_Data;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                storage[i * 12 + row * 4 + column] = m[column * 4 + row];
    }
    m_Method->Unlock();
    EnsureSkinningProgram();
}

std::string GenerateSkinningVertexProgram(unsigned channels, int bonesPerVertex, int boneCount, int kind)
{
    const bool normal = channels & kChannelNormal;
    const bool tangent = channels & kChannelTangent;
    std::string s =
        "#version 300 es\n\nconst int max_bone_count = " + std::to_string(boneCount) +
        ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst highp float "
        "half_texel = 0.5 * max_bone_count_inv; \nin vec3 in_vertex;\n";
    if (normal)
        s += "in vec3 in_normal;\n";
    if (tangent)
        s += "in vec4 in_tangent;\n";
    if (bonesPerVertex == 2)
        s += "in ivec2 in_boneIndices;\nin vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        s += "in ivec4 in_boneIndices;\nin vec4  in_boneWeights;\n";
    else
        s += "in int in_boneIndices;\n";
    s += "out vec3 out_pos;\n";
    if (normal)
        s += "out vec3 out_normal;\n";
    if (tangent)
        s += "out vec4 out_tangent;\n";
    s += "\n";
    if (kind == TFMethod::kUniformBlock)
        s += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (kind == TFMethod::kTexture)
        // Samplers of vertex programs default to lowp, and drivers do sample
        // a lowp float texture with less precision: the bones need highp.
        s += "uniform highp sampler2D bones;\n";
    else
        s += "uniform vec4 bones[max_bone_count*3];\n";
    // Texture lookups aim at texel centres: 0.166, 0.5 and 0.833 across the three texels, and for
    // bone 5 of 16 the row coordinate 5/16 + 1/32 = 0.34375, the middle of row 5.
    s += "#define GET_MATRIX(idx) ";
    if (kind == TFMethod::kUniformBlock)
        s += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], "
             "Matrices.bones[int(idx)*3 + 2]";
    else if (kind == TFMethod::kTexture)
        s += "mat4(textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else
        s += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    s += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    // Matrices are blended before the vertex is transformed. The first weight is applied
    // unconditionally, while later ones cost a fetch only above zero. The position is not divided
    // by w, so the weights have to add up to 1 or the mesh changes size.
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n"
             "\tif(in_boneWeights[1] > 0.0)\n"
             "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
            s += "\tif(in_boneWeights[2] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n "
                 "\tif(in_boneWeights[3] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
    }
    else
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    // The stored rows became the columns of the mat4, so the vector has to stand on the left of
    // the product.
    s += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // A w of 0 keeps the translation out of directions, and the product's own w stays 0, so
    // normalizing all four components gives the length of xyz.
    if (normal)
        s += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (tangent)
        s += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, "
             "in_tangent.w);\n";
    s += "}\n";
    return s;
}

// Finds or builds the program for the record's configuration, then records the source layout in a
// vertex array. An existing vertex array means that the setup is done.
void TransformFeedbackSkinningInfo::EnsureSkinningProgram()
{
    if (m_VertexArray || !m_Method)
        return;
    SkinningGlobals& globals = Globals();
    // The parts occupy separate bit ranges: channels below bit 16, bones per vertex from 16,
    // method kind from 19 and bone count from 25. Channels 35, four bones, a uniform block and 16
    // bones give 35 + 262144 + 524288 + 536870912 = 537657379. Bones per vertex of 8 or more would
    // run into the kind.
    const uint64_t key = static_cast<uint64_t>(m_ChannelMap) +
                         static_cast<uint64_t>(m_BonesPerVertex) * 65536ull +
                         static_cast<uint64_t>(m_BoneCount) * 33554432ull +
                         static_cast<uint64_t>(m_Method->GetKind()) * 524288ull;
    auto found = globals.programs.find(key);
    Program* program = found != globals.programs.end() ? found->second : nullptr;
    if (!program)
    {
        // Entered in the cache before it is built, so a configuration that fails is not compiled
        // again on every pose.
        program = new Program;
        globals.programs[key] = program;
        if (!globals.fragmentShader)
        {
            globals.fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
            const char* text = kFragmentText;
            const GLint length = static_cast<GLint>(sizeof(kFragmentText) - 1);
            glShaderSource(globals.fragmentShader, 1, &text, &length);
            glCompileShader(globals.fragmentShader);
            GLint compiled = 0;
            glGetShaderiv(globals.fragmentShader, GL_COMPILE_STATUS, &compiled);
            if (compiled != 1)
                PrintConsoleError(
                    "ERROR: Unable to compile Transform Feedback fragment shader!\n Error log:\n%s",
                    ReadLog(globals.fragmentShader, false).c_str());
        }
        const GLuint gl = glCreateProgram();
        program->vertexShader = glCreateShader(GL_VERTEX_SHADER);
        const std::string text =
            GenerateSkinningVertexProgram(m_ChannelMap, m_BonesPerVertex, m_BoneCount, m_Method->GetKind());
        const char* source = text.c_str();
        glShaderSource(program->vertexShader, 1, &source, nullptr);
        glCompileShader(program->vertexShader);
        GLint compiled = 0;
        glGetShaderiv(program->vertexShader, GL_COMPILE_STATUS, &compiled);
        if (compiled != 1)
            PrintConsoleError("ERROR: Unable to compile Transform Feedback vertex shader!\n Error log:\n%s",
                              ReadLog(program->vertexShader, false).c_str());
        glAttachShader(gl, program->vertexShader);
        glAttachShader(gl, globals.fragmentShader);
        // This order fixes the layout of the destination vertex. The varyings only take effect at
        // linking, so they must be given before glLinkProgram.
        const char* outputs[3];
        int outputCount = 0;
        if (m_ChannelMap & kChannelPosition)
            outputs[outputCount++] = "out_pos";
        if (m_ChannelMap & kChannelNormal)
            outputs[outputCount++] = "out_normal";
        if (m_ChannelMap & kChannelTangent)
            outputs[outputCount++] = "out_tangent";
        glTransformFeedbackVaryings(gl, outputCount, outputs, GL_INTERLEAVED_ATTRIBS);
        glLinkProgram(gl);
        GLint linked = 0;
        glGetProgramiv(gl, GL_LINK_STATUS, &linked);
        if (linked != 1)
        {
            PrintConsoleError("ERROR: Unable to link Transform Feedback shader! Error: \n%s",
                              ReadLog(gl, true).c_str());
            // The record keeps no program: it is neither skinned nor set up.
            glDeleteProgram(gl);
        }
        else
        {
            program->program = gl;
            if (m_Method->GetKind() == TFMethod::kUniformBlock)
            {
                const GLuint block = glGetUniformBlockIndex(gl, "MtxBlock");
                program->bonesLocation = static_cast<int>(block);
                if (block != GL_INVALID_INDEX)
                    glUniformBlockBinding(gl, block, 0);
            }
            else if (m_Method->GetKind() == TFMethod::kTexture)
            {
                program->bonesLocation = glGetUniformLocation(gl, "bones");
                // glUniform1i acts on the current program, so the program has to be in use first.
                UseProgram(gl);
                glUniform1i(program->bonesLocation, 0);
            }
            else
                program->bonesLocation = glGetUniformLocation(gl, "bones");
            for (int a = 0; a < kAttrCount; ++a)
                program->attributes[a] = glGetAttribLocation(gl, kAttributeNames[a]);
            glGetError();
        }
    }
    // No vertex array is made here, so the next pose comes back, finds the failed entry and leaves
    // again. SkinMesh does not queue a record without a program.
    if (!program->program)
    {
        m_Program = nullptr;
        return;
    }
    m_Program = program;

    // Offsets for all channels and four bones: position 0, normal 12, tangent 24, weights 40,
    // indices 56, with a stride of 72. m_Stride has to equal the bytes of the enabled channels,
    // here 40, or the weights would be read from the wrong place.
    glGenVertexArrays(1, &m_VertexArray);
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    const GLsizei stride = GetFloatsPerVertex() * 4;
    auto pointer = [&](int attribute, int components, size_t offset)
    {
        const int location = program->attributes[attribute];
        // The compiler may drop an unused input. Its pointer is skipped, but the caller still
        // advances the offset because the data is in the buffer.
        if (location < 0)
            return;
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset));
        glEnableVertexAttribArray(location);
    };
    size_t offset = 0;
    pointer(kAttrVertex, 3, offset);
    offset += 12;
    if (m_ChannelMap & kChannelNormal)
    {
        pointer(kAttrNormal, 3, offset);
        offset += 12;
    }
    if (m_ChannelMap & kChannelTangent)
    {
        pointer(kAttrTangent, 4, offset);
        offset += 16;
    }
    const int influences = m_BonesPerVertex == 2 ? 2 : (m_BonesPerVertex == 4 ? 4 : 1);
    if (influences > 1)
    {
        pointer(kAttrBoneWeights, influences, offset);
        offset += static_cast<size_t>(influences) * 4;
    }
    const int indices = program->attributes[kAttrBoneIndices];
    if (indices >= 0)
    {
        // The integer variant is required: glVertexAttribPointer would turn the indices into
        // floats, which an int or ivec input cannot take.
        glVertexAttribIPointer(indices, influences, GL_INT, stride, reinterpret_cast<void*>(offset));
        glEnableVertexAttribArray(indices);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TransformFeedbackSkinningInfo::SkinMesh(bool flush)
{
    if (!m_TransformFeedback)
        glGenTransformFeedbacks(1, &m_TransformFeedback);
    if (m_Program)
    {
        // The program in the upper half sorts the queue, and the transform feedback name keeps
        // records apart: program 7 with object 3 gives 30064771075. Queuing a record again under
        // the same key adds nothing, so it is drawn once, with the bones it has at the flush.
        const uint64_t key = (static_cast<uint64_t>(m_Program->program) << 32) | m_TransformFeedback;
        Globals().pending.emplace(key, this);
    }
    if (flush)
        FlushPendingSkinning();
}

void FlushPendingSkinning()
{
    SkinningGlobals& globals = Globals();
    glEnable(GL_RASTERIZER_DISCARD);
    for (auto& entry : globals.pending)
    {
        TransformFeedbackSkinningInfo& record = *entry.second;
        // A queued record can lose its program and vertex array when its bone count changes before
        // the flush.
        if (!record.m_Program || !record.m_VertexArray || !record.m_Method || !gOutputSource)
            continue;
        if (Caps().isMaliEmulator)
            glFlush();
        // Asks for room for the whole result, such as 1000 vertices of 40 bytes = 40000. An answer
        // of 0 drops the record from this flush.
        const uint32_t output =
            gOutputSource(record.m_DestVBO, record.m_VertexCount * record.GetOutputStride());
        if (!output)
            continue;
        // The indexed output buffer is state of the bound transform feedback object, so the object
        // is bound first. The program must be current before Bind, which may set uniforms, and
        // cannot be changed between begin and end.
        glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, record.m_TransformFeedback);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, output);
        UseProgram(record.m_Program->program);
        record.m_Method->Bind(record.m_Program->bonesLocation);
        glBindVertexArray(record.m_VertexArray);
        // Drawing points captures exactly one output per source vertex, in source order, so the
        // destination's index data remains valid.
        glBeginTransformFeedback(GL_POINTS);
        glDrawArrays(GL_POINTS, 0, record.m_VertexCount);
        glEndTransformFeedback();
        glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
        record.m_Method->AfterDraw();
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    }
    globals.pending.clear();
    // Left enabled, the discard would keep all later draws from producing pixels.
    glDisable(GL_RASTERIZER_DISCARD);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    glBindVertexArray(0);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
}

// Records keep plain pointers to these entries, so none may be queued or flushed with its old
// program afterwards.
void ReleaseSkinningPrograms()
{
    SkinningGlobals& globals = Globals();
    for (auto& entry : globals.programs)
    {
        if (entry.second->program)
            glDeleteProgram(entry.second->program);
        // An entry that failed to link has no program but still owns its vertex shader.
        if (entry.second->vertexShader)
            glDeleteShader(entry.second->vertexShader);
        delete entry.second;
    }
    globals.programs.clear();
    if (globals.fragmentShader)
        glDeleteShader(globals.fragmentShader);
    globals.fragmentShader = 0;
}

// Includes configurations that failed to link.
size_t GetSkinningProgramCount()
{
    return Globals().programs.size();
}

void SetSkinOutputBufferSource(SkinOutputBufferSource source)
{
    gOutputSource = source;
}
