#pragma once

// ArchiveWrite/ReplaceOne, EntryPatch/Rewrite and ChunkedCopy on generated 64 MiB files.
void registerArchiveWriteBenchmarks();
