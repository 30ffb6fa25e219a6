/* The floor of any launch: a libc program that starts and ends. */
int main(void) {
  return 0;
}
