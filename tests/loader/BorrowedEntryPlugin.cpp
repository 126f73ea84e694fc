
namespace lumeta {
// A plug-in library without an entry point of its own; it links a library
// that exports one (BorrowedEntryDependency.cpp).

extern "C" int LumetaFixtureDependencyValue();

extern "C" __attribute__((visibility("default"))) int LumetaFixtureOwn() { return LumetaFixtureDependencyValue(); }

}  // namespace lumeta
