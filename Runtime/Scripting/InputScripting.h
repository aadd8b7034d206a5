#pragma once
// The mouse messages of scripts (OnMouseDown and the rest): runs the managed
// VelmoEngine.SendMouseEvents step once; nothing before scripts are loaded.
void SendMouseEventsToScripts();
