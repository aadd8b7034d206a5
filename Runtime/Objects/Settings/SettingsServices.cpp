/*
 * Holds the one service table, built when first asked for.
 */
#include "Runtime/Objects/Settings/SettingsServices.h"

SettingsServices& GetSettingsServices()
{
    static SettingsServices services;
    return services;
}
