#pragma once

// Registers the DXT compression and FSH entry decoding cases.
void registerDxtAndFshBenchmarks();
