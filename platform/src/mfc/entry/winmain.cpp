// The program entry a class-library program gets from its library.
#include "platform/afxwin.h"

int main() {
    return AfxWinMain();
}
