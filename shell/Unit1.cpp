#include "shell/Unit1.h"

// Not built yet: the foundation issue fills in the window definition, start-up and idle cycle.
TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {}
TForm1::~TForm1() = default;
void TForm1::FormCreate(TObject*) {}
void TForm1::MyIdleEvent(TObject*, bool& Done) { Done = false; }
