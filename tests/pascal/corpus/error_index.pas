program badindex;
var
  a: array[1..5] of integer;
  i: integer;
begin
  for i := 1 to 5 do
    a[i] := i * 2;
  writeln('заполнено');
  i := 1;
  while a[i] < 100 do
  begin
    write(a[i], ' ');
    i := i + 1;
  end;
  writeln('недостижимо');
end.
