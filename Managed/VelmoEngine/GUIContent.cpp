/*
 * Registers GUIContent with the runtime and fills in its constructors and scratch instances. The
 * class constructor builds the static instances, the single-item Temp overloads write into them
 * and return them, and ClearStaticCache empties them again. A scratch result is therefore good
 * just until the next Temp call of the same kind.
 */
#include "Managed/VelmoEngine/GUIContent.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Material.h"

using VelmoEngine::GUIContent;

GUIContent* GUIContent::none;
GUIContent* GUIContent::s_Text;
GUIContent* GUIContent::s_Image;
GUIContent* GUIContent::s_TextImage;

NABRIX_DEFINE_CLASS(GUIContent, System::Object, "VelmoEngine", "VelmoEngine", "GUIContent")
{
    using C = GUIContent;
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&C::m_Text>("m_Text", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&C::m_Image>("m_Image", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&C::m_Tooltip>("m_Tooltip", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.StaticField("none", &C::none, nabrix::kFieldAttrInitOnly);
    b.StaticField("s_Text", &C::s_Text, nabrix::kFieldAttrPrivate);
    b.StaticField("s_Image", &C::s_Image, nabrix::kFieldAttrPrivate);
    b.StaticField("s_TextImage", &C::s_TextImage, nabrix::kFieldAttrPrivate);
    b.Constructor<static_cast<void (C::*)()>(&C::Ctor)>();
    b.Constructor<static_cast<void (C::*)(System::String*)>(&C::Ctor)>();
    b.Constructor<static_cast<void (C::*)(C*)>(&C::Ctor)>();
    b.Method<&C::get_text>("get_text");
    b.Method<&C::set_text>("set_text");
    b.Method<&C::get_image>("get_image");
    b.Method<&C::set_image>("set_image");
    b.Method<&C::get_tooltip>("get_tooltip");
    b.Method<static_cast<nabrix::Ref<C> (*)(System::String*)>(&C::Temp)>("Temp");
    b.Method<static_cast<nabrix::Ref<C> (*)(VelmoEngine::Texture*)>(&C::Temp)>("Temp");
    b.Method<static_cast<nabrix::Ref<nabrix::ArrayOf<C*>> (*)(nabrix::ArrayOf<System::String*>*)>(&C::Temp)>(
        "Temp");
    b.Method<&C::ClearStaticCache>("ClearStaticCache");
    // Temp dereferences the scratch instances without a check, so this must have run before its
    // first call.
    b.ClassConstructor(
        []
        {
            // GUI::BeginGroup recognises this instance by pointer, so another content with empty
            // text does not count as none.
            GUIContent::none = nabrix::New<GUIContent>(nabrix::StringNewUtf8(""));
            GUIContent::s_Text = nabrix::New<GUIContent>();
            GUIContent::s_Image = nabrix::New<GUIContent>();
            GUIContent::s_TextImage = nabrix::New<GUIContent>();
        });
}

void GUIContent::Ctor()
{
    m_Text = nabrix::StringNewUtf8("");
    m_Tooltip = nabrix::StringNewUtf8("");
    m_Image = nullptr;
}

void GUIContent::Ctor(System::String* text)
{
    // Running the default constructor first leaves the tooltip as an empty string and the image
    // null; a null text argument then replaces the empty text.
    Ctor();
    m_Text = text;
}

// Copies the references, so both contents share the same strings and texture.
void GUIContent::Ctor(GUIContent* src)
{
    GUIContent* source = nabrix::Checked(src);
    m_Text = source->m_Text;
    m_Image = source->m_Image;
    m_Tooltip = source->m_Tooltip;
}

nabrix::Ref<GUIContent> GUIContent::Temp(System::String* text)
{
    s_Text->m_Text = text;
    return s_Text;
}

nabrix::Ref<GUIContent> GUIContent::Temp(VelmoEngine::Texture* image)
{
    s_Image->m_Image = image;
    return s_Image;
}

// Makes a fresh content per string, in the same order, because a grid needs them side by side and
// one shared instance could hold just the last.
nabrix::Ref<nabrix::ArrayOf<GUIContent*>> GUIContent::Temp(nabrix::ArrayOf<System::String*>* texts)
{
    nabrix::ArrayOf<System::String*>* source = nabrix::Checked(texts);
    auto* result = nabrix::ArrayOf<GUIContent*>::New(source->Length());
    for (int32_t i = 0; i < source->Length(); ++i)
        (*result)[i] = nabrix::New<GUIContent>((*source)[i]);
    return result;
}

// Drops the references so the static instances do not keep the last text and image alive. Text
// becomes null here, not empty, until the next Temp.
void GUIContent::ClearStaticCache()
{
    s_Text->m_Text = nullptr;
    s_Image->m_Image = nullptr;
    s_TextImage->m_Text = nullptr;
    s_TextImage->m_Image = nullptr;
}
