// A DLL linked against the shared C++ runtime, for the import check to
// reject. It is only inspected, never loaded.

#include <string>

extern "C" __declspec(dllexport) int VSTPluginMain(const char* text) { return static_cast<int>(std::string(text).size()); }
extern "C" __declspec(dllexport) int main(const char* text) { return VSTPluginMain(text); }
