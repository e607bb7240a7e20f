program shift;
const
  N = 6;
var
  a: array[1..N] of integer;
  i, t: integer;
begin
  for i := 1 to N do
    a[i] := i * i;
  { left, cyclic }
  t := a[1];
  for i := 1 to N - 1 do
    a[i] := a[i + 1];
  a[N] := t;
  for i := 1 to N do write(a[i]:4);
  writeln;
  { right, cyclic }
  t := a[N];
  for i := N downto 2 do
    a[i] := a[i - 1];
  a[1] := t;
  for i := 1 to N do write(a[i]:4);
  writeln;
end.
