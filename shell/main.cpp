#include "shell/Unit1.h"
#include "winmm/WaveBackend.h"

int main(int argc, char* argv[]) {
  if (!winmm::AudioSettingUsable("tk7bench")) return 2;
  TApplication app(argc, argv);
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
