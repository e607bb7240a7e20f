program chars;
var
  c, d: char;
  n: integer;
  a: array['a'..'e'] of integer;
begin
  c := 'A';
  d := chr(ord(c) + 2);
  writeln(c, d, ' ', c < d, ' ', ord(d) - ord(c));
  n := 0;
  for c := 'A' to 'Z' do
    if (c = 'A') or (c = 'E') or (c = 'I') or (c = 'O') or (c = 'U') then
      n := n + 1;
  writeln(n);
  for c := 'a' to 'e' do
    a[c] := ord(c) - ord('a');
  for c := 'e' downto 'a' do
    write(a[c]);
  writeln;
  c := '7';
  writeln(ord(c) - ord('0') + 1);
  writeln(#65, #$42, 'x'#10'y');
  writeln(succ(c), pred(c), ' ', c >= '5');
end.
