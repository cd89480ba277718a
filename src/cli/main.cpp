#include <cstdio>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::fprintf(stderr, "pelgro-cli: not ready yet\n");
    return 2;
}
