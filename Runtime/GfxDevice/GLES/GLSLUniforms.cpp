/*
 * Moves shader values between the engine's parameter tables and GL uniforms. After a program is
 * linked, its active uniforms are read into a table, and a value cache is then sized from the
 * locations in that table. At draw time the table is walked to send built-in or recorded values,
 * and a property block can then replace some of them. Vectors pass through the cache, which drops
 * repeated values, while matrices go straight to GL. The glUniform calls act on the current
 * program, so that program must be bound and the cache must belong to it.
 */
#include "Runtime/GfxDevice/GLES/GLSLUniforms.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/PropertyBlock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Built on first use and never changed, so pointers into its strings stay valid. The loops produce
// numbered pairs, such as "_glesLightSource[2].atten" to "velmo_LightAtten2".
const std::vector<std::pair<std::string, std::string>>& LegacyNames()
{
    static const std::vector<std::pair<std::string, std::string>> table = []
    {
        std::vector<std::pair<std::string, std::string>> t = {
            {"gl_ProjectionMatrix", "glstate_matrix_projection"},
            {"gl_NormalMatrix", "_glesNormalMatrix"},
            {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
            {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
            {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
            {"gl_ModelViewMatrix", "glstate_matrix_modelview0"},
        };
        for (int i = 0; i < 8; ++i)
            t.emplace_back("gl_TextureMatrix" + std::to_string(i),
                           "glstate_matrix_texture" + std::to_string(i));
        const char* fields[4][2] = {{"diffuse", "velmo_LightColor"},
                                    {"position", "velmo_LightPosition"},
                                    {"spotDirection", "velmo_SpotDirection"},
                                    {"atten", "velmo_LightAtten"}};
        for (auto& field : fields)
            for (int i = 0; i < 4; ++i)
                t.emplace_back("_glesLightSource[" + std::to_string(i) + "]." + field[0],
                               field[1] + std::to_string(i));
        t.emplace_back("_glesLightModel.ambient", "glstate_lightmodel_ambient");
        return t;
    }();
    return table;
}

enum UniformKind
{
    kKindNone,
    kKindVector,
    kKindMatrix,
    kKindTexture,
};

// Writes only the outputs that fit the kind, so the caller must initialise them all. The value
// type is 0 for float, 1 for int and 2 for bool; the dimension is 2 for 2D, 3 for 3D and 4 for
// cube.
UniformKind Classify(GLenum type, int* valueType, int* columns, int* dimension)
{
    switch (type)
    {
    case GL_FLOAT:
        *valueType = 0, *columns = 1;
        return kKindVector;
    case GL_FLOAT_VEC2:
        *valueType = 0, *columns = 2;
        return kKindVector;
    case GL_FLOAT_VEC3:
        *valueType = 0, *columns = 3;
        return kKindVector;
    case GL_FLOAT_VEC4:
        *valueType = 0, *columns = 4;
        return kKindVector;
    case GL_INT:
        *valueType = 1, *columns = 1;
        return kKindVector;
    case GL_INT_VEC2:
        *valueType = 1, *columns = 2;
        return kKindVector;
    case GL_INT_VEC3:
        *valueType = 1, *columns = 3;
        return kKindVector;
    case GL_INT_VEC4:
        *valueType = 1, *columns = 4;
        return kKindVector;
    case GL_BOOL:
        *valueType = 2, *columns = 1;
        return kKindVector;
    case GL_BOOL_VEC2:
        *valueType = 2, *columns = 2;
        return kKindVector;
    case GL_BOOL_VEC3:
        *valueType = 2, *columns = 3;
        return kKindVector;
    case GL_BOOL_VEC4:
        *valueType = 2, *columns = 4;
        return kKindVector;
    case GL_FLOAT_MAT3:
        *columns = 3;
        return kKindMatrix;
    case GL_FLOAT_MAT4:
        *columns = 4;
        return kKindMatrix;
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
        *dimension = 2;
        return kKindTexture;
    case GL_SAMPLER_3D:
        *dimension = 3;
        return kKindTexture;
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
        *dimension = 4;
        return kKindTexture;
    // Types without a case, such as 2x2 or non-square matrices and unsigned integers, are left out
    // of the table by ReadProgramUniforms.
    default:
        return kKindNone;
    }
}

// Sends N components unless the slot already holds the same bits. The comparison is on the floats
// as given, before any conversion to integers.
template <int N> void SetN(UniformValueCache& cache, int type, int location, const float* value)
{
    if (location < 0 || location >= cache.count)
    {
        // Outside the cache (a location the table did not list): send as is.
        if (location < 0)
            return;
    }
    else
    {
        // Comparing bits rather than values means 0.0 and -0.0 count as different, which costs
        // just one extra call.
        if (memcmp(cache.slots[location], value, N * 4) == 0)
            return;
        memcpy(cache.slots[location], value, N * 4);
    }
    if (type == 0)
    {
        if (N == 1)
            glUniform1fv(location, 1, value);
        else if (N == 2)
            glUniform2fv(location, 1, value);
        else if (N == 3)
            glUniform3fv(location, 1, value);
        else
            glUniform4fv(location, 1, value);
        return;
    }
    // Int and bool uniforms both take the integer calls. The conversion truncates towards zero, so
    // 2.9 is sent as 2, and 0.5 sent to a bool becomes false.
    GLint ints[4];
    for (int i = 0; i < N; ++i)
        ints[i] = static_cast<GLint>(value[i]);
    if (N == 1)
        glUniform1iv(location, 1, ints);
    else if (N == 2)
        glUniform2iv(location, 1, ints);
    else if (N == 3)
        glUniform3iv(location, 1, ints);
    else
        glUniform4iv(location, 1, ints);
}
} // namespace

// Sizes the cache to the highest location it must serve. Table locations 0 and 3 with a fog
// location of 5 give 6 slots, or 96 bytes. An extra location of -1 has no effect.
void UniformValueCache::Init(GpuProgramParamTable& table, int extraA, int extraB)
{
    table.MakeReady();
    int largest = -1;
    // Matrices and arrays are not counted here; a vector whose location lies beyond the cache is
    // still sent, just without the comparison.
    for (const ValueParameter& p : table.GetValueParams())
        if (p.rows == 1 && p.arraySize == 1 && p.location > largest)
            largest = p.location;
    if (table.GetScaleSlot().location > largest)
        largest = table.GetScaleSlot().location;
    if (extraA > largest)
        largest = extraA;
    if (extraB > largest)
        largest = extraB;
    // Releases the earlier slots so that Init can be repeated, which requires slots to be null or
    // to come from an earlier Init.
    Free();
    count = largest + 1;
    // At least one slot is allocated, so the size is never zero and remains a multiple of the
    // 16-byte alignment.
    slots = static_cast<uint32_t(*)[4]>(aligned_alloc(16, static_cast<size_t>(count > 0 ? count : 1) * 16));
    // All bits set is a NaN pattern that ordinary values do not match, so the first real setting
    // of a slot reaches GL.
    memset(slots, 0xFF, static_cast<size_t>(count > 0 ? count : 1) * 16);
}

// With the count at 0, later sets bypass the slots and go directly to GL, so the null pointer is
// not read.
void UniformValueCache::Free()
{
    count = 0;
    free(slots);
    slots = nullptr;
}

void UniformValueCache::Set1(int type, int location, const float* value)
{
    SetN<1>(*this, type, location, value);
}
void UniformValueCache::Set2(int type, int location, const float* value)
{
    SetN<2>(*this, type, location, value);
}
void UniformValueCache::Set3(int type, int location, const float* value)
{
    SetN<3>(*this, type, location, value);
}
void UniformValueCache::Set4(int type, int location, const float* value)
{
    SetN<4>(*this, type, location, value);
}

// Picks the component count at run time; a count outside 1 to 4 sends nothing.
void UniformValueCache::Set(int columns, int type, int location, const float* value)
{
    switch (columns)
    {
    case 1:
        Set1(type, location, value);
        break;
    case 2:
        Set2(type, location, value);
        break;
    case 3:
        Set3(type, location, value);
        break;
    case 4:
        Set4(type, location, value);
        break;
    default:
        break;
    }
}

// The match is exact and case-sensitive. The returned pointer belongs to the static table and must
// not be freed.
const char* LookupLegacyUniformName(const char* name)
{
    for (const auto& entry : LegacyNames())
        if (entry.first == name)
            return entry.second.c_str();
    return nullptr;
}

// The length must be that of the string itself. At least 4 characters are needed so that a base
// name precedes "[0]". The size test also catches arrays reported without the suffix, and a
// one-element "foo[0]" still counts as an array.
bool IsArrayUniformName(const char* name, int length, int size, bool* endsWithZeroIndex)
{
    *endsWithZeroIndex = length >= 4 && strcmp(name + length - 3, "[0]") == 0;
    return *endsWithZeroIndex || size > 1;
}

// Fills the table from a linked program. The program must be current when sampler units are
// assigned, because that step sets uniforms.
void ReadProgramUniforms(uint32_t program, GpuProgramParamTable& table, UsedPropertySet* used,
                         bool assignSamplerUnits)
{
    const GLESEntryPoints* entries = gGLES;
    if (gGLESCaps && gGLESCaps->builtinsInUniformBlocks && entries && entries->getActiveUniformBlockName &&
        entries->getActiveUniformBlockiv && entries->uniformBlockBinding)
    {
        GLint blocks = 0;
        glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        table.ClearConstantBuffers(blocks);
        for (GLint i = 0; i < blocks; ++i)
        {
            char name[1024] = {};
            GLsizei length = 0;
            entries->getActiveUniformBlockName(program, i, sizeof(name), &length, name);
            GLint size = 0;
            entries->getActiveUniformBlockiv(program, i, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            table.AddConstantBuffer(name, size, i);
            // Block i uses binding point i, the same number recorded in the table, so a buffer can
            // be bound by its table index.
            entries->uniformBlockBinding(program, i, i);
        }
    }

    GLint uniforms = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint u = 0; u < uniforms; ++u)
    {
        char name[1024] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        // The 8 bytes held back leave room for the index suffix written after the base name
        // further down.
        glGetActiveUniform(program, u, sizeof(name) - 8, &length, &size, &type, name);
        // These belong to the fog variant, which looks up their locations itself.
        if (strcmp(name, "_velmo_FogParams") == 0 || strcmp(name, "_velmo_FogColor") == 0)
            continue;
        if (strncmp(name, "gl_", 3) == 0)
            continue;
        const char* legacy = LookupLegacyUniformName(name);
        std::string paramName = legacy ? legacy : name;

        // This has to use the name as GL reported it, so it runs before the array handling edits
        // the buffer.
        GLint location = glGetUniformLocation(program, name);
        int block = -1;
        GLint arrayStride = 0;
        // A uniform inside a block has no location. For it, location is given the byte offset in
        // the block, and block tells the two meanings apart; outside a block it stays -1.
        if (location == -1 && entries && entries->getActiveUniformsiv)
        {
            GLuint index = static_cast<GLuint>(u);
            GLint offset = -1, blockIndex = -1;
            entries->getActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
            entries->getActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
            entries->getActiveUniformsiv(program, 1, &index, GL_UNIFORM_ARRAY_STRIDE, &arrayStride);
            location = offset;
            block = blockIndex;
        }

        int baseLength = 0;
        bool endsWithZero = false;
        bool isArray = IsArrayUniformName(name, length, size, &endsWithZero);
        if (isArray)
        {
            if (size >= 100)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                size = 99;
            }
            if (endsWithZero)
            {
                // foo[0] -> foo0: the element names below reuse the base.
                name[length - 3] = '0';
                // For "foo[0]" the length is 6: index 3 becomes '0' and index 4 ends the string,
                // giving "foo0", while the base length stays 3 for "foo".
                name[length - 2] = '\0';
                baseLength = length - 3;
            }
            else
                baseLength = length;
            if (!legacy)
                paramName = name;
        }

        int valueType = 0, columns = 0, dimension = 0;
        UniformKind kind = Classify(type, &valueType, &columns, &dimension);
        if (kind == kKindNone)
            continue;
        if (kind == kKindTexture)
        {
            if (!assignSamplerUnits)
                continue;
            // The next unit is the number of textures already in the table, so the third sampler
            // gets unit 2.
            int unit = static_cast<int>(table.GetTextureParams().size());
            glUniform1i(location, unit);
            table.AddTextureParam(unit, -1, paramName.c_str(), dimension, used);
            continue;
        }
        auto add = [&](int at, const char* recordName)
        {
            if (kind == kKindVector)
                table.AddVectorParam(at, valueType, columns, recordName, block, used);
            else
                table.AddMatrixParam(at, 0, recordName, columns, columns, block, used);
        };
        // A single element keeps its own or its mapped name. Longer arrays are recorded one
        // element at a time under the edited GL name.
        if (size < 2)
        {
            add(location, paramName.c_str());
            continue;
        }
        for (int e = 0; e < size; ++e)
        {
            // The buffer serves twice per element: "foo[2]" for the location lookup, then "foo2"
            // as the recorded name. In a block with offset 32 and stride 16, element 2 lies at 64.
            snprintf(name + baseLength, sizeof(name) - baseLength, "[%d]", e);
            // Members of a block have no locations: an element sits at the
            // array's offset plus its stride.
            GLint elementLocation =
                block >= 0 ? location + e * arrayStride : glGetUniformLocation(program, name);
            snprintf(name + baseLength, sizeof(name) - baseLength, "%d", e);
            add(elementLocation, name);
        }
    }
}

// A value stream takes precedence over the built-in values, and with neither nothing is sent. The
// stream carries no names, so its values must be in the order of the table's parameters; the
// cursor is left just past the last one read.
void ApplyGpuProgramValues(UniformValueCache& cache, GpuProgramParamTable& table,
                           const BuiltinShaderParamValues* builtins, const uint8_t** cursor)
{
    table.MakeReadyIfDirty();
    for (const ValueParameter& p : table.GetValueParams())
    {
        if (p.rows == 1)
        {
            float value[4] = {};
            if (cursor)
            {
                // A vector takes four floats in the stream whatever its column count, so the
                // cursor moves 16 bytes even for a single float.
                memcpy(value, *cursor, sizeof(value));
                *cursor += sizeof(value);
            }
            else if (builtins)
                memcpy(value, builtins->GetVector(p.nameID & 0x3FFFFFFF), sizeof(value));
            else
                continue;
            cache.Set(p.columns, p.type, p.location, value);
            continue;
        }
        float matrix[16] = {};
        if (cursor)
        {
            // The value stream holds the element count, then the floats.
            int n = 0;
            memcpy(&n, *cursor, sizeof(int));
            // The count is limited to 0 to 16 so that the copy fits the matrix. The cursor
            // advances by the limited count: 68 bytes for a full matrix, 4 for an empty one.
            // Elements not supplied remain zero.
            if (n < 0)
                n = 0;
            if (n > 16)
                n = 16;
            memcpy(matrix, *cursor + sizeof(int), sizeof(float) * static_cast<size_t>(n));
            *cursor += sizeof(int) + sizeof(float) * static_cast<size_t>(n);
        }
        else if (builtins)
            memcpy(matrix, builtins->GetMatrix(p.nameID & 0x3FFFFFFF), sizeof(matrix));
        else
            continue;
        if (p.rows == 3)
        {
            // GL expects nine packed floats, so the fourth element of each column is dropped:
            // elements 0-2, 4-6 and 8-10 are sent.
            float m3[9];
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    m3[c * 3 + r] = matrix[c * 4 + r];
            glUniformMatrix3fv(p.location, 1, GL_FALSE, m3);
        }
        else
            glUniformMatrix4fv(p.location, 1, GL_FALSE, matrix);
    }
}

// Going through the cache keeps it in step with GL. A direct call would leave the old value in the
// slot, and setting that value again later would be dropped as a repeat.
void SetOverrideVector(ProgramOverrideTarget& target, int type, int location, const float* data, int columns)
{
    if (target.cache == nullptr || columns < 1 || columns > 4)
        return;
    target.cache->Set(columns, type, location, data);
}

// Matrices are not cached, so there is no slot to update.
void SetOverrideMatrix(ProgramOverrideTarget&, int location, const float* data)
{
    glUniformMatrix4fv(location, 1, GL_FALSE, data);
}

void SetOverrideTexture(ProgramOverrideTarget& target, int shaderType, int unit, int samplerUnit,
                        int dimension, int textureID)
{
    target.device->SetTexture(shaderType, unit, samplerUnit, textureID, dimension,
                              std::numeric_limits<float>::infinity());
}

// Applies the records in order, so a later record for the same parameter wins. The program's
// ordinary values must be sent beforehand, or they would overwrite these.
void ApplyPropertyOverrides(ProgramOverrideTarget& target, const GpuProgramParamTable& table,
                            const PropertyBlock& block)
{
    const PropertyBlockRecord* records = block.Records();
    const float* values = block.Values();
    const int valueCount = block.ValueCount();
    for (int i = 0; i < block.RecordCount(); ++i)
    {
        const PropertyBlockRecord& record = records[i];
        // A record reaching past the floats (a malformed block) is skipped
        // rather than read beyond them.
        const int needed = record.textureDimension != 0 ? 1 : record.rows * record.columns;
        if (record.offset < 0 || needed < 1 || record.offset + needed > valueCount)
            continue;
        const float* data = values + record.offset;
        if (record.textureDimension != 0)
        {
            const TextureParameter* texture = table.FindTextureParam(record.name, record.textureDimension);
            if (texture == nullptr)
                continue;
            int textureID;
            // The slot holds the integer's bits rather than a number, so they are copied
            // unchanged; a float conversion would give a different ID.
            std::memcpy(&textureID, data, sizeof(textureID));
            SetOverrideTexture(target, 2, texture->unit, texture->sampler, texture->dimension, textureID);
            continue;
        }
        int constantBuffer = -1;
        const ValueParameter* param = table.FindParam(record.name, &constantBuffer);
        // A uniform-block member's location is a byte offset in its block, not
        // a uniform location: a glUniform call there would hit another uniform.
        if (param == nullptr || constantBuffer != -1 || param->rows != record.rows)
            continue;
        // Four-row records are sent only when they have four columns, and row counts other than 1
        // and 4 are ignored.
        if (record.rows == 4)
        {
            if (record.columns == 4)
                SetOverrideMatrix(target, param->location, data);
        }
        else if (record.rows == 1)
        {
            // The uniform may be wider than the record (a float sent to a
            // vec4): the missing components are zero, not the next floats.
            float vector[4] = {0, 0, 0, 0};
            std::memcpy(vector, data, sizeof(float) * size_t(std::min<int>(record.columns, 4)));
            // The uniform's own width decides how much is sent: a four-component record for a vec2
            // uses its first two values.
            SetOverrideVector(target, param->type, param->location, vector, param->columns);
        }
    }
}
