program binsearch;
const
  N = 10;
  a: array[1..N] of integer = (2, 3, 5, 7, 11, 13, 17, 19, 23, 29);
var
  l, r, m, x, k: integer;
  found: boolean;
begin
  for k := 0 to 4 do
  begin
    x := k * 7 - 2;
    l := 1;
    r := N;
    found := false;
    while (l <= r) and not found do
    begin
      m := (l + r) div 2;
      if a[m] = x then
        found := true
      else if a[m] < x then
        l := m + 1
      else
        r := m - 1;
    end;
    writeln(x:3, found:6, m:3);
  end;
end.
