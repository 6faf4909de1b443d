// Does nothing: the tests need only an executable file with a release note.
int main() { return 0; }
