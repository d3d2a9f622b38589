#include <iostream>
int main() { std::cout << "velmora\n"; return 0; }
