#pragma once
// SubstanceArchive: a compiled procedural-texture package (the kit's bytes)
// and the store of linked data its prototypes keep between links.
#include "Runtime/Objects/NamedObject.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class SubstanceArchive : public NamedObject
{
    VELMO_DECLARE_OBJECT(SubstanceArchive, 184, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    SubstanceArchive(MemoryLabel label, ObjectCreationMode mode);
    ~SubstanceArchive() override;

    bool QueryAssetTrait() const override { return true; }

    const uint8_t* GetPackageData() const { return m_PackageData.data(); }
    size_t GetPackageSize() const { return m_PackageData.size(); }
    std::vector<uint8_t>& GetPackageDataForEditing() { return m_PackageData; }

    // The linked-data store, by prototype name. Blocks are 32-byte aligned
    // under the Substance label and live as long as the package.
    bool SaveLinkedData(const std::string& prototypeName, const uint8_t* bytes, size_t count);
    bool HasLinkedData(const std::string& prototypeName) const;
    const uint8_t* GetLinkedData(const std::string& prototypeName) const;
    size_t GetLinkedDataSize(const std::string& prototypeName) const;

    // State of one linking run.
    bool m_Pushed = false;
    std::set<std::string> m_PushedPrototypes;

private:
    struct Block
    {
        uint8_t* bytes;
        size_t size;
    };
    std::vector<uint8_t> m_PackageData;
    std::map<std::string, Block> m_LinkedData;
};
