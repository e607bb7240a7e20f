program ErrorCallIndex;
{ An index out of its array's bounds inside a procedure called in a loop:
  the error names the line inside the procedure. }
var
  a: array[1..5] of integer;
  i: integer;

procedure Put(k, value: integer);
begin
  a[k] := value;
end;

begin
  for i := 1 to 6 do
  begin
    writeln('put ', i);
    Put(i, i * i);
  end;
end.
