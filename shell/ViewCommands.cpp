#include "shell/Unit1.h"

// Not built yet: the issue that builds this subsystem replaces these bodies.
void TForm1::rukovstejnosmrnvoltmetr1Click(TObject*) {}
void TForm1::rukovstdavvoltmetr1Click(TObject*) {}
void TForm1::NEZOBRAZITVOLTMETR1Click(TObject*) {}
void TForm1::rukovstejnosmrnamprmetr1Click(TObject*) {}
void TForm1::digitlnstdavamprmetr50Hz1Click(TObject*) {}
void TForm1::NEZOBRAZITAMPRMETR1Click(TObject*) {}
void TForm1::zobrazitvoltmetrstejnosmrnhozdroje3Click(TObject*) {}
void TForm1::digitlnvoltmetrstejnosmrnhozdroje2Click(TObject*) {}
void TForm1::digitlnvoltmetrstdavhozdroje50Hz1Click(TObject*) {}
void TForm1::zobrazitvoltmetrstejnosmrnhozdroje4Click(TObject*) {}
