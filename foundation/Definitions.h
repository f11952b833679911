#pragma once
// The maker's shared definitions: registry keys and the maker's addresses.

// Every setting of the program lives under this key (HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE); it ends with a backslash.
inline constexpr const char* KZM_PROGRAM_KEY = "Software\\Brightmill\\Reelform\\";
// Settings shared by the maker's programs (the skin choice is written there too).
inline constexpr const char* KZM_SHARED_COMPONENTS_KEY = "Software\\Brightmill\\Quillmesh\\";

inline constexpr const char* KZM_HOME_PAGE_URL = "https://www.example.com/reelform/";
inline constexpr const char* KZM_SUPPORT_PAGE_URL = "https://www.example.com/reelform/support/";
inline constexpr const char* KZM_PROTECTED_DVD_URL = "https://www.example.com/reelform/protected-dvd/";
inline constexpr const char* KZM_SUPPORT_EMAIL = "support@example.com";
// %1 the support address, %2 the program's name and version, %3 the message body.
inline constexpr const char* KZM_EMAIL_LINK_TEMPLATE =
    "mailto:Brightmill Support<%1>?Subject=question Brightmill %2 &body=%3";
