#include "classlib/application.h"
#include "picker/Unit1.h"
#include "winsys.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Application->Initialize();
  Application->CreateForm(tobrel);
  Application->Run();
  return 0;
}
