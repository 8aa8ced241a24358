// Linked with every object of the core libraries and with Qt Core alone: that it
// builds is the check (see CMakeLists.txt). It runs without an application object.
int main() { return 0; }
