// lumeta-versioninfo <module> <version> [--load ENTRY]: reads a Windows
// module's (or the installer's) version resource back the way Explorer's Properties -> Details
// and installers do (GetFileVersionInfo, VerQueryValue), prints it and
// checks it against what the release promises: the given version as file
// and product version, in numbers and in text, the product and company
// names, a description, the copyright and the file's own name. With
// --load it also loads the module and looks up ENTRY, as a host would
// before calling it. Exits 0 when everything holds, 1 otherwise.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int failures = 0;

void Fail(const char* what, const std::string& detail) {
  std::printf("FAIL %s: %s\n", what, detail.c_str());
  ++failures;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return "";
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

std::wstring Wide(const char* text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (n <= 1) return L"";
  std::wstring out(static_cast<std::size_t>(n - 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], n);
  return out;
}

// The string value of the resource's U.S. English, Unicode table (the one
// cmake/VersionResource.rc.in writes); empty when it is missing.
std::wstring StringValue(const void* block, const wchar_t* name) {
  std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block, path.c_str(), &value, &length) || !value || length == 0) return L"";
  return std::wstring(static_cast<const wchar_t*>(value));
}

std::wstring BaseName(const std::wstring& path) {
  std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--load")) {
    std::fprintf(stderr, "usage: lumeta-versioninfo <module> <major.minor.patch> [--load ENTRY]\n");
    return 2;
  }
  const std::wstring module = Wide(argv[1]);
  const std::string version = argv[2];
  unsigned major = 0, minor = 0, patch = 0;
  char rest = 0;
  if (std::sscanf(version.c_str(), "%u.%u.%u%c", &major, &minor, &patch, &rest) != 3) {
    std::fprintf(stderr, "lumeta-versioninfo: '%s' is not major.minor.patch\n", version.c_str());
    return 2;
  }

  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(module.c_str(), &ignored);
  if (size == 0) {
    std::printf("FAIL %s: no version resource (error %lu)\n", argv[1], static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  std::string block(size, '\0');
  if (!GetFileVersionInfoW(module.c_str(), 0, size, &block[0])) {
    std::printf("FAIL %s: the version resource cannot be read\n", argv[1]);
    return 1;
  }

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength) || !fixed ||
      fixedLength < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BDu) {
    Fail("fixed info", "missing");
  } else {
    const DWORD wantMs = MAKELONG(minor, major), wantLs = MAKELONG(0, patch);
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "file %lu.%lu.%lu.%lu, product %lu.%lu.%lu.%lu",
                  static_cast<unsigned long>(HIWORD(fixed->dwFileVersionMS)),
                  static_cast<unsigned long>(LOWORD(fixed->dwFileVersionMS)),
                  static_cast<unsigned long>(HIWORD(fixed->dwFileVersionLS)),
                  static_cast<unsigned long>(LOWORD(fixed->dwFileVersionLS)),
                  static_cast<unsigned long>(HIWORD(fixed->dwProductVersionMS)),
                  static_cast<unsigned long>(LOWORD(fixed->dwProductVersionMS)),
                  static_cast<unsigned long>(HIWORD(fixed->dwProductVersionLS)),
                  static_cast<unsigned long>(LOWORD(fixed->dwProductVersionLS)));
    std::printf("version numbers: %s\n", numbers);
    if (fixed->dwFileVersionMS != wantMs || fixed->dwFileVersionLS != wantLs || fixed->dwProductVersionMS != wantMs ||
        fixed->dwProductVersionLS != wantLs) {
      Fail("version numbers", std::string(numbers) + ", not " + version + ".0");
    }
    // A program is an application, everything else a library.
    const std::wstring name = BaseName(module);
    const bool program = name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0;
    if (fixed->dwFileType != (program ? static_cast<DWORD>(VFT_APP) : static_cast<DWORD>(VFT_DLL))) {
      Fail("file type", program ? "not an application" : "not a DLL");
    }
  }

  struct Expected {
    const wchar_t* name;
    std::wstring want;  // empty: any text but an empty one
    bool contains;      // want is a part of the value, not all of it
  };
  const Expected kFields[] = {
      {L"FileVersion", Wide(version.c_str()), false},
      {L"ProductVersion", Wide(version.c_str()), false},
      {L"ProductName", L"Lumeta", false},
      {L"CompanyName", L"Merovance", false},
      {L"FileDescription", L"", false},
      {L"LegalCopyright", L"Merovance", true},
      {L"OriginalFilename", BaseName(module), false},
  };
  for (const Expected& field : kFields) {
    const std::wstring value = StringValue(block.data(), field.name);
    const std::string name = Utf8(field.name);
    std::printf("%s: %s\n", name.c_str(), Utf8(value).c_str());
    if (value.empty()) {
      Fail(name.c_str(), "missing");
    } else if (!field.want.empty() && (field.contains ? value.find(field.want) == std::wstring::npos
                                                      : _wcsicmp(value.c_str(), field.want.c_str()) != 0)) {
      Fail(name.c_str(), "'" + Utf8(value) + "', expected " + (field.contains ? "it to name '" : "'") +
                             Utf8(field.want) + "'");
    }
  }

  if (argc == 5) {
    HMODULE library = LoadLibraryW(module.c_str());
    if (!library) {
      Fail("load", "LoadLibrary failed with error " + std::to_string(GetLastError()));
    } else {
      if (!GetProcAddress(library, argv[4])) Fail("load", std::string(argv[4]) + " is not exported");
      else std::printf("loads, exports %s\n", argv[4]);
      FreeLibrary(library);
    }
  }

  if (failures != 0) return 1;
  std::printf("lumeta-versioninfo: %s ok\n", Utf8(BaseName(module)).c_str());
  return 0;
}
