/*
 * Declares the managed form object and the escaper its text goes through; the bodies are defined
 * elsewhere. A form gathers its fields through the Add calls into lists held on the object, and
 * get_headers and get_data then give the two halves of one request. The transcoder has no instance
 * fields: its methods are static and share the static tables and characters below.
 */
#pragma once
// VelmoEngine.WWWForm collects the fields of an HTML form and makes the body
// and the "Content-Type" header of a POST: URL-encoded while it holds only
// text fields, multipart once a data field is added. VelmoEngine.WWWTranscoder
// is the byte-level escaper behind it and behind WWW.EscapeURL.
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace System::Text
{
// Declaring the name is enough here, since it is used only as a pointer; code that calls into an
// encoding has to include its full definition.
struct Encoding;
}
namespace System::Collections
{
struct Hashtable;
}

namespace VelmoEngine
{
struct WWWForm : System::Object
{
    NABRIX_CLASS_BODY(WWWForm);

    // The four lists are linked by nothing but position, so code that adds to one has to keep the
    // others in step.
    nabrix::Ref<System::Collections::Generic::List<nabrix::ArrayOf<uint8_t>*>> formData;
    nabrix::Ref<System::Collections::Generic::List<System::String*>> fieldNames;
    nabrix::Ref<System::Collections::Generic::List<System::String*>> fileNames;
    nabrix::Ref<System::Collections::Generic::List<System::String*>> types;
    // In multipart, the header announces the same boundary that separates the parts in the body,
    // so it is kept on the object.
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> boundary;
    bool containsFiles;

    void Ctor();
    void AddField(System::String* fieldName, System::String* value);
    void AddField(System::String* fieldName, System::String* value, System::Text::Encoding* e);
    void AddBinaryData(System::String* fieldName, nabrix::ArrayOf<uint8_t>* contents,
                       System::String* fileName);
    void AddBinaryData(System::String* fieldName, nabrix::ArrayOf<uint8_t>* contents,
                       System::String* fileName, System::String* mimeType);
    nabrix::Ref<System::Collections::Hashtable> get_headers();
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> get_data();
};

struct WWWTranscoder : System::Object
{
    NABRIX_CLASS_BODY(WWWTranscoder);

    static nabrix::ArrayOf<uint8_t>* ucHexChars;
    static nabrix::ArrayOf<uint8_t>* lowerHexChars;
    static uint8_t urlEscapeChar;
    static uint8_t urlSpace;
    static nabrix::ArrayOf<uint8_t>* urlForbidden;
    static uint8_t qpEscapeChar;
    static uint8_t qpSpace;
    static nabrix::ArrayOf<uint8_t>* qpForbidden;

    static nabrix::Ref<nabrix::ArrayOf<uint8_t>> URLEncode(nabrix::ArrayOf<uint8_t>* toEncode);
    // Escaping works on bytes, so text needs an encoding first: é is one byte in Latin-1 but two
    // in UTF-8.
    static nabrix::Ref<System::String> URLEncode(System::String* toEncode, System::Text::Encoding* e);
    static nabrix::Ref<System::String> QPEncode(System::String* toEncode, System::Text::Encoding* e);
    // The escape character, the space substitute and the forbidden set are parameters, so one
    // routine can serve both the url and the qp tables.
    static nabrix::Ref<nabrix::ArrayOf<uint8_t>> Encode(nabrix::ArrayOf<uint8_t>* input, uint8_t escapeChar,
                                                        uint8_t space, nabrix::ArrayOf<uint8_t>* forbidden,
                                                        bool uppercase);
    static nabrix::Ref<nabrix::ArrayOf<uint8_t>> Byte2Hex(uint8_t b, nabrix::ArrayOf<uint8_t>* hexChars);
    static bool ByteArrayContains(nabrix::ArrayOf<uint8_t>* array, uint8_t b);
    static bool SevenBitClean(nabrix::ArrayOf<uint8_t>* input);
    static bool SevenBitClean(System::String* s, System::Text::Encoding* e);
};
} // namespace VelmoEngine
