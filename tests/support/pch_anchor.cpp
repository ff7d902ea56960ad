// The one source of the programs that make the test binaries' precompiled headers (programs, so
// that the headers are compiled as the test programs are).
int main()
{
    return 0;
}
