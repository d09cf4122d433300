int runMainWindow(int argc, char** argv);

int main(int argc, char** argv)
{
    return runMainWindow(argc, argv);
}
