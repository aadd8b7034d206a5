/*
 * Stores shader values as shape records that index into one shared float array, found by a linear
 * search on the name. Adding or replacing a property first goes through MakeOwned, so a block that
 * refers to outside data copies it before changing; reads go through the accessors and work on
 * either kind. The Add methods append blindly, while the SetOrReplace methods search first and
 * append when the name is missing. In a linear project AddColor and SetOrReplaceColorComponent
 * store linear values and GetColor converts back.
 */
#include "Runtime/GfxDevice/PropertyBlock.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"

#include <cmath>
#include <cstring>

float GammaToLinearSpace(float c)
{
    // The straight toe also takes negative input, which stays negative. The two upper branches
    // both give 1 at c = 1, so the curve has no step there; 0.5 becomes (0.555 / 1.055)^2.4, about
    // 0.214.
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

float LinearToGammaSpace(float c)
{
    if (c <= 0.0f)
        return 0.0f;
    if (c <= 0.0031308f)
        return 12.92f * c;
    // The exponent approximates 1 / 2.4, so 0.214 comes back as about 0.5.
    const float p = std::pow(c, 0.41666f);
    return c <= 1.0f ? 1.055f * p - 0.055f : p;
}

bool IsLinearColorSpace()
{
    return GetActiveColorSpace() == 1;
}

void PropertyBlock::AddProperty(int name, const float* data, int rows, int columns, int count)
{
    MakeOwned();
    const int floats = rows * columns * count;
    PropertyBlockRecord record;
    record.name = name;
    record.rows = (uint8_t)rows;
    record.columns = (uint8_t)columns;
    record.textureDimension = 0;
    record.count = count;
    // Taken before the floats are appended, so it is the index of the first one. An index, unlike
    // a pointer, stays right when the array moves or is copied.
    record.offset = (int)m_Values.size();
    if (m_Records.size() == m_Records.capacity())
        m_Records.reserve(m_Records.empty() ? 1 : m_Records.size() * 2);
    m_Records.push_back(record);
    // This may move the array, so data must not point into this block's own values.
    m_Values.reserve(m_Values.size() + floats);
    m_Values.insert(m_Values.end(), data, data + floats);
}

void PropertyBlock::MakeOwned()
{
    if (!m_External)
        return;
    // Writing takes the referred data over as the block's own.
    m_Records.assign(m_ExternalRecords, m_ExternalRecords + m_ExternalRecordCount);
    m_Values.assign(m_ExternalValues, m_ExternalValues + m_ExternalValueCount);
    // From here the accessors read the vectors and the outside arrays are no longer used.
    m_External = false;
}

void PropertyBlock::AddColor(int name, const float color[4])
{
    float value[4] = {color[0], color[1], color[2], color[3]};
    if (IsLinearColorSpace())
        for (int i = 0; i < 3; ++i)
            value[i] = GammaToLinearSpace(value[i]);
    AddVector(name, value);
}

void PropertyBlock::AddTexture(int name, int dimension, int textureID)
{
    float slot;
    // Copies the bits of the ID, not its numeric value, so a reader must copy them back into an
    // integer the same way.
    std::memcpy(&slot, &textureID, sizeof(slot));
    AddProperty(name, &slot, 1, 1, 1);
    m_Records.back().textureDimension = (uint8_t)dimension;
}

PropertyBlockRecord* PropertyBlock::FindRecord(int name)
{
    // The caller gets a writable record, so outside data is taken over even if the name is not
    // found. The pointer holds until the next append.
    MakeOwned();
    for (PropertyBlockRecord& record : m_Records)
        if (record.name == name)
            return &record;
    return nullptr;
}

namespace
{
void ShapeMismatch()
{
    ErrorString("The material property is different from already stored property.");
}
} // namespace

void PropertyBlock::SetOrReplaceTexture(int name, int dimension, int textureID)
{
    PropertyBlockRecord* record = FindRecord(name);
    if (record == nullptr)
    {
        AddTexture(name, dimension, textureID);
        return;
    }
    if (record->rows != 1 || record->columns != 1 || record->count != 1)
    {
        ShapeMismatch();
        return;
    }
    std::memcpy(&m_Values[record->offset], &textureID, sizeof(float));
    record->textureDimension = (uint8_t)dimension;
}

void PropertyBlock::SetOrReplaceVector(int name, const float value[4])
{
    PropertyBlockRecord* record = FindRecord(name);
    if (record == nullptr)
    {
        AddVector(name, value);
        return;
    }
    if (record->rows != 1 || record->columns != 4 || record->count != 1)
    {
        ShapeMismatch();
        return;
    }
    std::memcpy(&m_Values[record->offset], value, 4 * sizeof(float));
}

void PropertyBlock::SetOrReplaceComponent(int name, int columns, int component, float value)
{
    if (columns < 1 || columns > 4 || component < 0 || component >= columns)
        return;
    PropertyBlockRecord* record = FindRecord(name);
    if (record == nullptr)
    {
        // The other components of a new record start at zero: columns 4, component 2 and value 5
        // store 0, 0, 5, 0.
        float values[4] = {0, 0, 0, 0};
        values[component] = value;
        AddProperty(name, values, 1, columns, 1);
        return;
    }
    if (record->rows != 1 || record->columns != columns || record->count != 1)
    {
        ShapeMismatch();
        return;
    }
    m_Values[record->offset + component] = value;
}

void PropertyBlock::SetOrReplaceColorComponent(int name, int columns, int component, float value)
{
    if (IsLinearColorSpace())
        value = GammaToLinearSpace(value);
    SetOrReplaceComponent(name, columns, component, value);
}

const float* PropertyBlock::FindValue(int name, int rows, int columns) const
{
    const PropertyBlockRecord* records = Records();
    for (int i = 0; i < RecordCount(); ++i)
        if (records[i].name == name && records[i].rows == rows && records[i].columns == columns)
            return Values() + records[i].offset;
    return nullptr;
}

bool PropertyBlock::GetColor(int name, float out[4]) const
{
    const float* value = FindVector(name);
    if (value == nullptr)
        return false;
    std::memcpy(out, value, 4 * sizeof(float));
    if (IsLinearColorSpace())
        for (int i = 0; i < 3; ++i)
            out[i] = LinearToGammaSpace(out[i]);
    return true;
}

void PropertyBlock::InitFromExternal(const PropertyBlockRecord* records, int recordCount, const float* values,
                                     int valueCount)
{
    m_Records.clear();
    m_Values.clear();
    // The arrays must outlive this use of the block: they are read until a write copies them or
    // the block is cleared or filled again.
    m_External = true;
    m_ExternalRecords = records;
    m_ExternalRecordCount = recordCount;
    m_ExternalValues = values;
    m_ExternalValueCount = valueCount;
}

void PropertyBlock::CopyFrom(const PropertyBlock& other)
{
    // A vector must not be assigned from a range of its own elements.
    if (&other == this)
        return;
    m_Records.assign(other.Records(), other.Records() + other.RecordCount());
    m_Values.assign(other.Values(), other.Values() + other.ValueCount());
    m_External = false;
}
