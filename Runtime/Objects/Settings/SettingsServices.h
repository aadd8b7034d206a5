#pragma once
// What the settings managers ask of subsystems that sit above them or are
// not part of this build yet: one function slot per question or push. The
// subsystem fills its slot when it starts; an empty slot answers as the
// comment says and a push to it is skipped. Main thread only.

struct SettingsServices
{
    // The graphics device exists. Empty: no device.
    bool (*isGfxDevice)() = nullptr;
    // The device can render in linear colour space. Empty: it cannot.
    bool (*supportsLinearColorSpace)() = nullptr;
    // The stored integer preference, or defaultValue. Empty: defaultValue.
    int (*getPlayerPrefsInt)(const char* key, int defaultValue) = nullptr;
    // Texture filtering and mip limit of the quality level in use.
    void (*setGlobalAnisoFilteringMode)(int mode) = nullptr;
    void (*setGlobalTextureQuality)(int mipLimit) = nullptr;
    // The level-of-detail registry's values; empty while there is none.
    void (*setLODBias)(float bias) = nullptr;
    void (*setMaximumLODLevel)(int level) = nullptr;
};

SettingsServices& GetSettingsServices();
