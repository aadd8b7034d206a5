/*
 * Draws a second camera's view into its own texture with a replacement shader. Start sets that
 * camera up from the source just once, so later changes to the source's settings are not followed.
 * LateUpdate then renders the view by hand and counts each render.
 */
#include "Game/Sample/SampleSilhouetteView.h"

#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RenderTexture.h"

using Sample::SampleSilhouetteView;

NABRIX_DEFINE_CLASS(SampleSilhouetteView, VelmoEngine::ScriptBehaviour, "Game", "Sample",
                    "SampleSilhouetteView")
{
    b.Field<&SampleSilhouetteView::view>("view");
    b.Field<&SampleSilhouetteView::source>("source");
    b.Field<&SampleSilhouetteView::target>("target");
    b.Field<&SampleSilhouetteView::replacement>("replacement");
    b.Field<&SampleSilhouetteView::cullingMask>("cullingMask");
    b.Field<&SampleSilhouetteView::rendered>("rendered",
                                             nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&SampleSilhouetteView::Start>("Start");
    b.Method<&SampleSilhouetteView::LateUpdate>("LateUpdate");
}

void SampleSilhouetteView::Start()
{
    // The warning is given here, where it appears once; LateUpdate makes the same test silently,
    // as it would otherwise log every frame.
    if (view == nullptr || source == nullptr || target == nullptr || replacement == nullptr)
    {
        VelmoEngine::Debug::LogWarning(
            nabrix::StringNewUtf8("SampleSilhouetteView: the view, source, target and replacement "
                                  "fields must all be set; nothing is drawn"));
        return;
    }
    // The copy brings the source's target texture too: the view's own
    // texture and mask are set after it.
    view->CopyFrom(source.Get());
    view->set_targetTexture(target.Get());
    view->set_cullingMask(cullingMask);
}

void SampleSilhouetteView::LateUpdate()
{
    // The early return in Start does not stop later calls of this method, so the test is needed
    // here too.
    if (view == nullptr || source == nullptr || target == nullptr || replacement == nullptr)
        return;
    view->RenderWithShader(replacement.Get(), nabrix::StringNewUtf8(""));
    ++rendered;
}
