#pragma once
// Finale calls the plug-in's entry points, and companion programs its service
// entry, with the standard-call convention. Only 32-bit Windows distinguishes
// it; elsewhere the functions are ordinary C functions.
#if defined(_WIN32) && !defined(_WIN64)
#define NV_STDCALL __stdcall
#else
#define NV_STDCALL
#endif

#if defined(_WIN32)
#define NV_PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define NV_PLUGIN_EXPORT extern "C"
#endif
