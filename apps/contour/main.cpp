// contour: the game executable (placeholder until the app wiring lands).
int main() { return 0; }
