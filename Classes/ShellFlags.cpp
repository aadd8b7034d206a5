/*
 * Holds the single process-wide flags object; every flag starts out false.
 */
#include "Classes/ShellFlags.h"

ShellFlags g_ShellFlags;
