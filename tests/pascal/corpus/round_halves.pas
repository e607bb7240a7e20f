program halves;
var
  i: integer;
  r: real;
begin
  for i := -5 to 5 do
  begin
    r := i + 0.5;
    write(round(r), ' ');
  end;
  writeln;
  for i := -5 to 5 do
    write(trunc(i / 2), ' ');
  writeln;
  writeln(round(0.49999999), ' ', round(1e9 + 0.5), ' ', round(-1e9 - 0.5));
  writeln(round(7 / 2), ' ', round(5 / 2));
end.
