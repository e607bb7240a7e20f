program search;
const
  N = 7;
  a: array[1..N] of integer = (12, 5, 8, 33, 8, 1, 40);
var
  i, x, k: integer;
begin
  for k := 1 to 3 do
  begin
    case k of
      1: x := 8;
      2: x := 40;
      3: x := 99;
    end;
    i := 1;
    while (i <= N) and (a[i] <> x) do
      i := i + 1;
    if i <= N then
      writeln(x, ' найден на месте ', i)
    else
      writeln(x, ' не найден');
  end;
end.
