program reverse;
const
  N = 7;
var
  a: array[1..N] of char;
  i, t: integer;
  c: char;
begin
  for i := 1 to N do
    a[i] := chr(ord('a') + i - 1);
  for i := 1 to N div 2 do
  begin
    c := a[i];
    a[i] := a[N - i + 1];
    a[N - i + 1] := c;
  end;
  for i := 1 to N do
    write(a[i]);
  writeln;
  t := 0;
  for i := N downto 1 do
    if a[i] < 'd' then
      t := t + 1;
  writeln(t);
end.
