#pragma once

// Registers the PNG encode and decode cases (ours beside Qt's writer and reader).
void registerPngBenchmarks();
