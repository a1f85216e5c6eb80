#pragma once

// Registers the hostile-header cases (files of a few hundred bytes promising
// pictures near the size cap) and the valid 8192 x 8192 loads beside them.
void registerHostileInputBenchmarks();
