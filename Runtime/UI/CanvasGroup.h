#pragma once
// CanvasGroup: fades and gates a whole subtree of UI. Its alpha multiplies
// into every canvas renderer below it; its flags tell the managed UI whether
// the subtree may be interacted with and whether it blocks raycasts. Whenever
// it is enabled, disabled, moved or loaded it sends "OnCanvasGroupChanged"
// down its hierarchy, so renderers refresh their alpha.
#include "Runtime/Player/Behaviour.h"

namespace UI
{
class CanvasGroup : public Behaviour
{
    VELMO_DECLARE_OBJECT(CanvasGroup, 225, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    CanvasGroup(MemoryLabel label, ObjectCreationMode mode);
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value);
    void NotifyGroupChanged();

private:
    float m_Alpha;
    bool m_Interactable;
    bool m_BlocksRaycasts;
    bool m_IgnoreParentGroups;
};
} // namespace UI
