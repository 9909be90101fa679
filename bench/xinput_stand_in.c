/* A stand-in xinput1_4.dll: one pad connected in slot 0 and left alone, the
 * others empty. For timing what a connected, untouched controller costs the
 * Windows launcher under Wine (bench/pad_cpu_wine.sh), where no real one can
 * be made. */
#include <windows.h>

typedef struct {
  WORD wButtons;
  BYTE bLeftTrigger;
  BYTE bRightTrigger;
  SHORT sThumbLX;
  SHORT sThumbLY;
  SHORT sThumbRX;
  SHORT sThumbRY;
} Gamepad;

typedef struct {
  DWORD dwPacketNumber;
  Gamepad Gamepad;
} State;

__declspec(dllexport) DWORD WINAPI XInputGetState(DWORD user, State* state) {
  if (user != 0) return ERROR_DEVICE_NOT_CONNECTED;
  ZeroMemory(state, sizeof *state);
  return ERROR_SUCCESS;
}
