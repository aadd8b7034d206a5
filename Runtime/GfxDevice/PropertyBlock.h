#pragma once
// A compact list of shader property values that override, for one draw,
// what the material's sheet gives the GPU programs (a renderer's per-object
// values). Two flat arrays: records in insertion order and their floats, so
// a block copies with two copies and hashes in one pass.
#include <cstdint>
#include <vector>

struct PropertyBlockRecord
{
    int name;
    uint8_t rows;
    uint8_t columns;
    uint8_t textureDimension; // 0 for values
    int count;
    int offset;
};

class PropertyBlock
{
public:
    PropertyBlock() = default;

    void Clear()
    {
        m_Records.clear();
        m_Values.clear();
        m_External = false;
    }
    bool IsEmpty() const { return RecordCount() == 0; }

    // Appending, without looking for the name.
    void AddProperty(int name, const float* data, int rows, int columns, int count);
    void AddFloat(int name, float value) { AddProperty(name, &value, 1, 1, 1); }
    void AddVector(int name, const float value[4]) { AddProperty(name, value, 1, 4, 1); }
    void AddMatrix(int name, const float value[16]) { AddProperty(name, value, 4, 4, 1); }
    // r, g, b gamma to linear in linear colour space; alpha as given.
    void AddColor(int name, const float color[4]);
    void AddTexture(int name, int dimension, int textureID);

    // One record per name; a record of another shape logs "The material
    // property is different from already stored property." and stays.
    void SetOrReplaceTexture(int name, int dimension, int textureID);
    void SetOrReplaceVector(int name, const float value[4]);
    void SetOrReplaceComponent(int name, int columns, int component, float value);
    void SetOrReplaceFloat(int name, float value) { SetOrReplaceComponent(name, 1, 0, value); }
    void SetOrReplaceColorComponent(int name, int columns, int component, float value);

    // The first record of that name and exact shape.
    const float* FindValue(int name, int rows, int columns) const;
    const float* FindFloat(int name) const { return FindValue(name, 1, 1); }
    const float* FindVector(int name) const { return FindValue(name, 1, 4); }
    bool GetColor(int name, float out[4]) const;

    // An owned copy of the other block's records and values.
    void CopyFrom(const PropertyBlock& other);
    // Refers to records and values held elsewhere, without copying.
    void InitFromExternal(const PropertyBlockRecord* records, int recordCount, const float* values,
                          int valueCount);

    int RecordCount() const { return m_External ? m_ExternalRecordCount : (int)m_Records.size(); }
    const PropertyBlockRecord* Records() const { return m_External ? m_ExternalRecords : m_Records.data(); }
    int ValueCount() const { return m_External ? m_ExternalValueCount : (int)m_Values.size(); }
    const float* Values() const { return m_External ? m_ExternalValues : m_Values.data(); }

private:
    PropertyBlockRecord* FindRecord(int name);
    void MakeOwned();

    std::vector<PropertyBlockRecord> m_Records;
    std::vector<float> m_Values;
    bool m_External = false;
    const PropertyBlockRecord* m_ExternalRecords = nullptr;
    const float* m_ExternalValues = nullptr;
    int m_ExternalRecordCount = 0;
    int m_ExternalValueCount = 0;
};

// The colour-space conversions of material colours.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
// True when the project renders in linear colour space.
bool IsLinearColorSpace();
