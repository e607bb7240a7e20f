program stdfuncs;
var
  i: integer;
  r: real;
  c: char;
begin
  i := -17;
  r := -2.75;
  writeln(abs(i), ' ', abs(r):0:2, ' ', abs(5));
  writeln(sqr(i), ' ', sqr(r):0:4, ' ', sqr(3));
  writeln(sqrt(81):0:1, ' ', sqrt(2):0:6);
  writeln(round(r), ' ', round(2.4), ' ', round(-2.6), ' ', trunc(r), ' ', trunc(7.99));
  writeln(odd(i), ' ', odd(4), ' ', odd(0));
  writeln(ord('A'), ' ', ord(true), ' ', ord(false), ' ', ord(i));
  writeln(chr(65), chr(98), chr(ord('0') + 7));
  writeln(succ(5), ' ', pred(5), ' ', succ('a'), ' ', pred('z'), ' ', succ(false));
  c := 'q';
  writeln(upcase(c), upcase('W'), upcase('5'));
  writeln(abs(-2147483647), ' ', sqr(46340));
  writeln(sqrt(i * i));
  writeln(abs(r));
  writeln(sqr(r));
  writeln(sqr(1.5));
end.
