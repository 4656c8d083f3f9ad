// Filled in by its concern.
