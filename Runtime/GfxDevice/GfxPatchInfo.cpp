#include "Runtime/GfxDevice/GfxPatchInfo.h"

#include "Runtime/GfxDevice/PropertySheet.h"

namespace
{
// Whether a value found at location can be found again at a call, and
// where: a sheet's own storage and the built-ins stay where they are;
// values of the global sheet (or not found yet) are looked up by name.
bool SourceFor(int location, const void* found, const void*& source)
{
    switch (location)
    {
    case Vexil::kPropFoundInSheet:
    case Vexil::kPropFoundBuiltin:
        source = found;
        return true;
    case Vexil::kPropFoundInGlobal:
    case Vexil::kPropNotFound:
        source = nullptr;
        return true;
    default:
        // An unset name always yields the default: nothing to refresh.
        return false;
    }
}

int64_t OffsetOf(const GfxPatchRecorder& recorder, const void* destination)
{
    return int64_t(static_cast<const uint8_t*>(destination) - recorder.base);
}
} // namespace

void GfxPatchRecorder::AddFloat(FastPropertyName name, int location, const float* found,
                                const void* destination)
{
    const void* source;
    if (SourceFor(location, found, source))
        patches->floats.push_back({name.index, source, OffsetOf(*this, destination)});
}

void GfxPatchRecorder::AddVector(FastPropertyName name, int location, const float* found,
                                 const void* destination)
{
    const void* source;
    if (SourceFor(location, found, source))
        patches->vectors.push_back({name.index, source, OffsetOf(*this, destination)});
}

void GfxPatchRecorder::AddMatrix(FastPropertyName name, int location, const float* found, int count,
                                 const void* destination)
{
    // A refreshed matrix is always 16 floats; a shorter value cannot be.
    if (count != 16)
    {
        failed = true;
        return;
    }
    const void* source;
    if (location == Vexil::kPropFoundInSheet)
        // A sheet's arrays may move when the sheet changes: by name, from
        // the global sheet, is no replacement, so such a value is not kept.
        failed = true;
    else if (SourceFor(location, found, source))
        patches->matrices.push_back({name.index, source, OffsetOf(*this, destination)});
}

void GfxPatchRecorder::AddBuffer(FastPropertyName name, int location, const void* found,
                                 const void* destination)
{
    const void* source;
    if (SourceFor(location, found, source))
        patches->buffers.push_back({name.index, source, OffsetOf(*this, destination)});
}

void GfxPatchRecorder::AddTexture(Vexil::TexEnv* env, int unit, int matrixName, int flags,
                                  const void* destination)
{
    if (env == nullptr || flags == 0)
        return;
    patches->textures.push_back({unit, matrixName, env, OffsetOf(*this, destination), flags});
}
