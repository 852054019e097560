/* A stand-in for the file selector library fs.dll: each export "chooses" the path held by the
 * environment variable VNX_FS_CHOICE (unset or empty: the user cancelled) and stores it as the
 * value LatestPath of HKEY_CURRENT_USER\Software\QRT\Varnoxel, as the real library does. */
#include <windows.h>

static void choose(void) {
    char choice[1024];
    DWORD length = GetEnvironmentVariableA("VNX_FS_CHOICE", choice, sizeof choice);
    if (length >= sizeof choice)
        length = 0;
    choice[length] = 0;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QRT\\Varnoxel", 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "LatestPath", 0, REG_SZ, (const BYTE*)choice, length + 1);
    RegCloseKey(key);
}

__declspec(dllexport) void qrtSavePatchSelector(void) {
    choose();
}
__declspec(dllexport) void qrtSaveBankSelector(void) {
    choose();
}
__declspec(dllexport) void qrtOpenPatchSelector(void) {
    choose();
}
__declspec(dllexport) void qrtOpenBankSelector(void) {
    choose();
}
