#pragma once
// TextAsset: a named asset holding an arbitrary byte string (text files and
// byte blobs shipped with the game). It is also the base of the script asset
// and of the shader asset, which reuse its storage and transfer. Scripts read
// it as VelmoEngine.TextAsset (`text`, `bytes`).
#include "Runtime/Objects/NamedObject.h"

#include <string>

class TextAsset : public NamedObject
{
    VELMO_DECLARE_OBJECT(TextAsset, 49, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    TextAsset(MemoryLabel memoryLabel, ObjectCreationMode mode);
    ~TextAsset() override;

    void AwakeAfterLoad(int awakeMode) override { (void)awakeMode; }

    // Replaces the content and answers true; the flag is not used.
    virtual bool StoreScriptText(const std::string& text, bool flag);
    // Subclasses that derive data from the text override this.
    virtual void SetScriptText(const std::string& text);
    // "" here; the script asset answers its class name.
    virtual const std::string& GetScriptClassName() const;

    // The store that subclasses' SetScriptText overrides use.
    void AssignScriptText(const std::string& text) { m_Script = text; }
    // The content: bytes, length kept, may hold zero bytes.
    const std::string& GetScriptText() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& pathName) { m_PathName = pathName; }

protected:
    std::string m_PathName;
    std::string m_Script;
};
