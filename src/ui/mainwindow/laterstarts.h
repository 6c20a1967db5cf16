#pragma once

class TForm1;

namespace vidlark {
class SingleInstance;
}

// What a later start of the program asks of this one: its files join the
// list through the probe, as if added with Add, and the window comes to
// the front.
void ServeLaterStarts(TForm1 &form, vidlark::SingleInstance &instance);
