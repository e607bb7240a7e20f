program arraystore;
var
  a: array[1..4] of integer;
  i: integer;
begin
  a[1] := 1000;
  for i := 2 to 4 do
  begin
    a[i] := a[i - 1] * 10000;
    writeln(a[i]);
  end;
end.
